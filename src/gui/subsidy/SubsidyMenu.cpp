#include "gui/subsidy/SubsidyMenu.h"

#include "core/app/ApplicationContext.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/store/TDM.h"
#include "core/subsidy/SubsidyApplication.h"
#include "core/subsidy/SubsidyDataCheck.h"
#include "gui/shared/GuardedSlot.h"
#include "gui/subsidy/TFFormModalAltaSubvencion.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace tessaly::subsidymenu {
namespace {

const QString kTitle = QStringLiteral("Tessaly");

SubsidyApplication applicationFor(ApplicationContext& context) {
    TSubsidyWorkstation workstation;
    workstation.folder = context.workstation().folder();
    workstation.serviceAddress = context.environment().services.si_URL.BBDD_VELOR;
    workstation.country = context.environment().si_ISOCountry.toLower();
    workstation.cipher = &context.cipher();
    const TSubsidyOperator presenter =
        context.operatorLogin() ? TSubsidyOperator::of(context.operatorLogin()->certificate()) : TSubsidyOperator{};
    return SubsidyApplication(context.dataModule(), context.settings(), presenter, workstation);
}

bool hasDossier(ApplicationContext& context) {
    TableHandle& main = context.dataModule().ViewMain();
    return main.isOpen() && !main.isEmpty();
}

// PreparePdfSubvencion: the dossier's data checked, then the wizard.
void prepare(ApplicationContext& context, IOperator& op, bool signing, QWidget* parent) {
    SubsidyApplication application = applicationFor(context);
    if (const std::optional<TSubsidyField> missing = application.missingData()) {
        op.ShowMessageOK(kTitle, missingValueMessage(*missing));
        return;
    }
    std::function<std::unique_ptr<IDocumentSigner>()> signer;
    if (signing && context.operatorLogin()) {
        TCertificateAR* certificate = &context.operatorLogin()->certificate();
        signer = [certificate] { return std::make_unique<TokenDocumentSigner>(*certificate); };
    }
    TFFormModalAltaSubvencion wizard(application, op, TFFormModalAltaSubvencion::Mode::Dossier, signer, parent);
    wizard.exec();
}

void openFile(IOperator& op, const QString& path) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        op.ShowMessageOK(kTitle, QStringLiteral("No se ha podido abrir %1").arg(path));
}

void savePackage(IOperator& op, const QString& package, QWidget* parent) {
    if (!QFileInfo::exists(package)) {
        op.ShowMessageOK(kTitle, QStringLiteral("No existe el paquete %1").arg(package));
        return;
    }
    const QString target =
        QFileDialog::getSaveFileName(parent, QStringLiteral("guardar Peticion Subvención"),
                                     QFileInfo(package).fileName(), QStringLiteral("ZIP File (*.zip)"));
    if (target.isEmpty()) return;
    if (!copyPrivateFile(package, target))
        op.ShowMessageSevere(kTitle, QStringLiteral("No se ha podido guardar %1").arg(target));
}

}  // namespace

QMenu* subsidyMenu(ApplicationContext& context, IOperator& op, std::function<bool()> ready,
                   std::function<void()> afterwards, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mnSubvencion"));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&context, &op, menu, ready, afterwards, parent] {
        menu->clear();
        if (!hasDossier(context)) {
            menu->addAction(QStringLiteral("No hay ningún expediente seleccionado"))->setEnabled(false);
            return;
        }
        const TSubsidyFiles files = applicationFor(context).files();
        const auto entry = [&](const QString& text, const char* name, std::function<void()> work) {
            QAction* action = menu->addAction(text);
            action->setObjectName(QLatin1String(name));
            QObject::connect(action, &QAction::triggered, menu, [&op, ready, work, afterwards] {
                runGuarded(op, [&] {
                    if (!ready()) return;
                    work();
                    afterwards();
                });
            });
        };
        entry(QStringLiteral("Generar Solicitud Subvención CIDE-MITYC"), "GenerarSubvencion1",
              [&context, &op, parent] { prepare(context, op, true, parent); });
        entry(QStringLiteral("Generar Solicitud Subvención CIDE-MITYC (sin firma digital)"), "GenerarSubvencion2",
              [&context, &op, parent] { prepare(context, op, false, parent); });
        if (!QFileInfo::exists(files.signedApplication())) return;
        entry(QStringLiteral("Visualizar Solicitud Subvención CIDE-MITYC"), "VisualizarSubvencion1",
              [&op, files] { openFile(op, files.signedApplication()); });
        entry(QStringLiteral("Visualizar Formulario minimis Subvención CIDE-MITYC"), "VisualizarMinimis1",
              [&op, files] { openFile(op, files.signedMinimis()); });
        entry(QStringLiteral("Guarda Solicitud Subvención CIDE-MITYC como .. "), "GuardarSubvencion1",
              [&op, files, parent] { savePackage(op, files.package(), parent); });
    });
    return menu;
}

}  // namespace tessaly::subsidymenu
