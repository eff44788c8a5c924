/*
 * Builds the help window from the contacts it is given, leaving out the row of a contact that is
 * empty. Each link is a label whose click passes its target to the desktop, and the manual button
 * does the same with its own address. The click handlers hold copies, so nothing reads the
 * contacts after the constructor.
 */
#include "gui/app/HelpDialog.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// A link the desktop opens: the address shown as it is, never as markup.
QLabel* link(const QString& address, const QUrl& target, const char* name, QWidget* parent) {
    // The two-argument arg fills both places in one pass, so the percent codes of an encoded
    // address are not taken for place markers. Both parts are escaped, so a quote or "<" in a
    // contact cannot end the attribute or start a tag.
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), address.toHtmlEscaped()),
                             parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel sends linkActivated as long as it is not told to open external links itself, which is
    // its default.
    QObject::connect(label, &QLabel::linkActivated, label, [target] { QDesktopServices::openUrl(target); });
    return label;
}

}  // namespace

HelpDialog::HelpDialog(const THelpContacts& contacts, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFAyuda"));
    setWindowTitle(QStringLiteral("Ayuda"));
    auto* heading = new QLabel(QStringLiteral("Asistencia técnica de la autoridad de certificación"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* form = new QFormLayout;
    const auto mail = [](const QString& address) { return QUrl(QStringLiteral("mailto:") + address); };
    if (!contacts.supportEmail.isEmpty())
        form->addRow(QStringLiteral("Soporte:"),
                     link(contacts.supportEmail, mail(contacts.supportEmail), "lnkSoporte", this));
    if (!contacts.adminEmail.isEmpty())
        form->addRow(QStringLiteral("Administración:"),
                     link(contacts.adminEmail, mail(contacts.adminEmail), "lnkAdministracion", this));
    if (!contacts.supportSite.isEmpty())
        form->addRow(QStringLiteral("Web de soporte:"),
                     link(contacts.supportSite, QUrl(contacts.supportSite), "lnkWebSoporte", this));
    auto* manual = new QPushButton(QStringLiteral("Manual de Tessaly"), this);
    manual->setObjectName(QStringLiteral("btManual"));
    // Without an address the button stays visible but disabled, unlike the contacts, whose rows
    // disappear.
    manual->setEnabled(!contacts.manual.isEmpty());
    connect(manual, &QPushButton::clicked, this,
            [address = contacts.manual] { QDesktopServices::openUrl(QUrl(address)); });
    auto* close = new QPushButton(QStringLiteral("Salir"), this);
    close->setObjectName(QStringLiteral("btSalirAyuda"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(manual);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

}  // namespace tessaly
