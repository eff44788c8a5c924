#include "gui/Forms/MainWindow.h"

#include "core/app/ApplicationContext.h"
#include "core/app/CountryChoice.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

namespace tessaly {

MainWindow::MainWindow(ApplicationContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_pages(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Tessaly"));
    setObjectName(QStringLiteral("MainWindow"));
    setCentralWidget(m_pages);
    resize(1024, 720);

    QString country;
    for (const TCountryEntry& entry : countryEntries())
        if (entry.code == m_context.environment().si_ISOCountry) country = entry.name;
    auto* countryLabel = new QLabel(country, this);
    countryLabel->setObjectName(QStringLiteral("lblCountry"));
    statusBar()->addWidget(countryLabel);
    auto* folderLabel = new QLabel(QDir::toNativeSeparators(m_context.workstation().folder()), this);
    folderLabel->setObjectName(QStringLiteral("lblWorkstation"));
    statusBar()->addPermanentWidget(folderLabel);
}

}  // namespace tessaly
