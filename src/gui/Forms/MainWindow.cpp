/*
 * Sets up a window with a horizontal splitter: the dossier list on the left when the context has a
 * store, and a tab widget for the pages beside it. The constructor restores the geometry and
 * splitter state that closeEvent writes, so both must use the same two settings keys. The status
 * bar shows the name of the environment's country and the workstation folder.
 */
#include "gui/Forms/MainWindow.h"

#include "core/app/ApplicationContext.h"
#include "core/app/CountryChoice.h"

#include "gui/Forms/DossierListPanel.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>

namespace tessaly {

namespace {

// Where the window's geometry is kept (per user, beside Qt's own settings).
QSettings windowSettings() {
    return QSettings(QStringLiteral("Tessaly"), QStringLiteral("Tessaly"));
}

}  // namespace

MainWindow::MainWindow(ApplicationContext& context, QWidget* parent)
    : QMainWindow(parent),
      m_context(context),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_pages(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Tessaly"));
    setObjectName(QStringLiteral("MainWindow"));
    m_splitter->setObjectName(QStringLiteral("splitterMain"));
    m_pages->setObjectName(QStringLiteral("pgcmain"));
    // Without a store m_list keeps its null initialiser and the tab widget is the splitter's only
    // child.
    if (m_context.hasStore()) {
        m_list = new DossierListPanel(m_context.dataModule(), m_splitter);
        m_splitter->addWidget(m_list);
    }
    m_splitter->addWidget(m_pages);
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    setCentralWidget(m_splitter);
    // The default size is set first because restoreGeometry changes nothing when the stored value
    // is empty, as on a first run.
    resize(1180, 760);
    const QSettings remembered = windowSettings();
    restoreGeometry(remembered.value(QStringLiteral("window/geometry")).toByteArray());
    m_splitter->restoreState(remembered.value(QStringLiteral("window/splitter")).toByteArray());

    // Stays empty, and the label blank, when no entry carries the environment's country code.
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

void MainWindow::closeEvent(QCloseEvent* event) {
    QSettings remembered = windowSettings();
    remembered.setValue(QStringLiteral("window/geometry"), saveGeometry());
    remembered.setValue(QStringLiteral("window/splitter"), m_splitter->saveState());
    QMainWindow::closeEvent(event);
}

}  // namespace tessaly
