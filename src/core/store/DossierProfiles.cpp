/*
 * Checks and changes the current dossier's profile rows through the data module's views. Lookups
 * by name read perfiles, while additions, edits and deletions go through viewperfiles, a second
 * view of the same table. Edits and deletions first ask ProfileInList whether the current row
 * names a listed definition. Additions and edits end in postProfile, which turns a store error
 * into a message and a false result.
 */
#include "core/store/DossierProfiles.h"

#include "core/shared/IOperator.h"
#include "core/store/StoreError.h"
#include "core/store/TDM.h"

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Aviso");

}  // namespace

bool DossierProfiles::hasProfile(const QString& profile) {
    TableHandle& profiles = m_tdm.view(View::perfiles);
    if (!profiles.isOpen()) return false;
    profiles.refresh();  // rows added through viewperfiles count too
    // The scan moves the cursor of perfiles: a match leaves it on the matching row, no match at
    // the end.
    for (profiles.first(); !profiles.eof(); profiles.next())
        if (profiles.text(QStringLiteral("perfil")) == profile) return true;
    return false;
}

bool DossierProfiles::isCertificadoInmediato() {
    return hasProfile(QStringLiteral("CERTINMEDIATO"));
}

bool DossierProfiles::GenerateActaSoftware() {
    return hasProfile(QStringLiteral("REAPRE"));
}

bool DossierProfiles::ProfileInList() {
    TableHandle& profiles = m_tdm.view(View::viewperfiles);
    // Without a current row there is no definition to look up, so edit and delete refuse with
    // their message.
    if (!profiles.isOpen() || profiles.isEmpty()) return false;
    TableHandle& listed = m_tdm.view(View::detperfilList);
    return listed.locate(QStringLiteral("OID"), profiles.text(QStringLiteral("perfil")), true);
}

bool DossierProfiles::postProfile(TableHandle& profiles) {
    try {
        profiles.post();
        return true;
    } catch (const StoreError& error) {
        // A duplicate is recognised by the word "unique" in the error text, in upper or lower
        // case.
        if (error.message().contains(QStringLiteral("unique"), Qt::CaseInsensitive))
            m_operator.ShowMessageSevere(kTitle, QStringLiteral("No puede publicar dos veces una misma extensión"));
        else
            m_operator.ShowMessageSevere(kTitle, error.message());
        // Drops the pending insert or edit, so the failed values do not stay behind in the view.
        profiles.cancel();
        return false;
    }
}

bool DossierProfiles::addProfile(IProfileDialog& dialog) {
    TableHandle& main = m_tdm.ViewMain();
    if (main.isEmpty()) return false;
    TableHandle& listed = m_tdm.view(View::detperfilList);
    listed.first();
    QString oid;
    QString valor;
    if (!dialog.chooseProfile(listed, oid, valor)) return false;
    TableHandle& profiles = m_tdm.view(View::viewperfiles);
    // The row is begun after the dialog is accepted, so declining it leaves nothing pending.
    profiles.append();
    profiles.setValue(QStringLiteral("id"), main.value(QStringLiteral("Codigo")));
    profiles.setValue(QStringLiteral("perfil"), oid);
    profiles.setValue(QStringLiteral("valor"), valor);
    return postProfile(profiles);
}

bool DossierProfiles::editProfile(IProfileDialog& dialog) {
    if (!ProfileInList()) {
        m_operator.ShowMessageOK(kTitle, QStringLiteral("Esta extensión no puede ser modificada"));
        return false;
    }
    TableHandle& profiles = m_tdm.view(View::viewperfiles);
    TableHandle& listed = m_tdm.view(View::detperfilList);
    // The dialog receives both stored values by reference, and may replace them.
    QString oid = profiles.text(QStringLiteral("perfil"));
    QString valor = profiles.text(QStringLiteral("valor"));
    if (!dialog.chooseProfile(listed, oid, valor)) return false;
    profiles.edit();
    profiles.setValue(QStringLiteral("perfil"), oid);
    profiles.setValue(QStringLiteral("valor"), valor);
    return postProfile(profiles);
}

bool DossierProfiles::deleteProfile() {
    if (!ProfileInList()) {
        m_operator.ShowMessageOK(kTitle, QStringLiteral("Esta extensión no puede ser eliminada"));
        return false;
    }
    if (m_operator.TFAviso({kTitle, QStringLiteral("¿Desea eliminar la extensión?"), TAvisoButtons::AceptarCancelar})
            .answer != TAvisoAnswer::Aceptar)
        return false;
    m_tdm.view(View::viewperfiles).deleteRecord();
    return true;
}

}  // namespace tessaly
