#pragma once

#include <QDialog>
#include <QString>

namespace tessaly {

// The authority's support contacts and its manual, as "Ayuda" shows them.
struct THelpContacts {
    QString supportEmail;
    QString adminEmail;
    QString supportSite;
    QString manual;
};

// "Ayuda": each contact opens the system's mail program (mailto:) or browser;
// "Manual" opens the manual's address; "Salir" closes it.
class HelpDialog : public QDialog {
    Q_OBJECT
public:
    explicit HelpDialog(const THelpContacts& contacts, QWidget* parent = nullptr);
};

}  // namespace tessaly
