#include "core/import/RequestImport.h"

#include "core/capture/DocumentRecorder.h"
#include "core/import/ImportCheck.h"
#include "core/import/ImportColumns.h"
#include "core/shared/Trace.h"
#include "core/store/DossierViews.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/StoreError.h"
#include "core/store/TDM.h"

#include <QDateTime>
#include <QFile>

namespace tessaly {
namespace {

using namespace importcolumns;
using Values = QList<QPair<QString, QVariant>>;

// Writes one row of a view of the current dossier (its row, or a new one), in one post.
void putRow(TableHandle& view, const Values& values, bool newRow = false) {
    if (newRow || view.isEmpty())
        view.append();
    else
        view.edit();
    for (const auto& [field, value] : values) view.setValue(field, value);
    if (!view.post()) throw StoreError(QStringLiteral("the %1 row was not saved").arg(view.name()));
}

// The window's save steps stay out of an imported dossier (no history, no rows made for it) while a line is written.
class DetachedSaveSteps {
public:
    explicit DetachedSaveSteps(TableHandle& main)
        : m_main(main),
          m_before(std::exchange(main.events.BeforePost, nullptr)),
          m_after(std::exchange(main.events.AfterPost, nullptr)) {}
    ~DetachedSaveSteps() {
        m_main.events.BeforePost = m_before;
        m_main.events.AfterPost = m_after;
    }
    DetachedSaveSteps(const DetachedSaveSteps&) = delete;
    DetachedSaveSteps& operator=(const DetachedSaveSteps&) = delete;

private:
    TableHandle& m_main;
    TableHandle::Event m_before;
    TableHandle::Event m_after;
};

}  // namespace

RequestImport::RequestImport(TDM& tdm, DocumentRecorder& recorder, QString authority, QString sheetFolder)
    : m_tdm(tdm), m_recorder(recorder), m_authority(std::move(authority)), m_sheetFolder(std::move(sheetFolder)) {}

std::optional<qint64> RequestImport::importLine(const QStringList& cells, QString* error) {
    TableHandle& main = m_tdm.ViewMain();
    QStringList signedFiles;
    try {
        const DetachedSaveSteps detached(main);
        m_tdm.store().database().transaction([&] { writeDossier(cells, signedFiles); });
        return main.value(QStringLiteral("Codigo")).toLongLong();
    } catch (const std::exception& failure) {
        if (error) *error = QString::fromUtf8(failure.what());
    } catch (const OperationAborted&) {
        if (error) *error = QStringLiteral("operación cancelada");
    }
    // Nothing of the line stays: the rows went with the transaction, the signed files go now.
    for (const QString& file : std::as_const(signedFiles)) QFile::remove(file);
    if (main.state() != TableHandle::State::Browse) main.cancel();
    main.refresh();
    return std::nullopt;
}

void RequestImport::writeDossier(const QStringList& cells, QStringList& signedFiles) {
    const auto cell = [&cells](int column) { return cells.value(column).trimmed(); };
    const auto upper = [&cell](int column) { return cell(column).toUpper(); };
    const bool natural = cell(Type) == kNaturalPerson;
    const QString charging = cell(Charging);
    TableHandle& main = m_tdm.ViewMain();

    m_tdm.appendDossier();
    Values titular = {
        {QStringLiteral("AR"), m_authority},
        {QStringLiteral("TipoCert"), natural ? QStringLiteral("AA") : QStringLiteral("AB")},
        {QStringLiteral("NIFTitular"), upper(HolderDocument)},
        {QStringLiteral("Telefono1"), cell(Telephone)},
        {QStringLiteral("Movil"), cell(Mobile)},
        {QStringLiteral("Fax"), cell(Fax)},
        {QStringLiteral("DirFiscal"), upper(Address)},
        {QStringLiteral("Poblacion"), upper(Town)},
        {QStringLiteral("CP"), cell(PostCode)},
        {QStringLiteral("Provincia"), upper(Province)},
        {QStringLiteral("iso"), cell(Country).toLower()},
        {QStringLiteral("email"), cell(Email)},
    };
    if (natural) {
        QStringList name = {upper(Name), upper(Surname1), upper(Surname2)};
        name.removeAll(QString());
        titular << QPair<QString, QVariant>{QStringLiteral("C954"), cells.value(HolderDocumentType)}
                << QPair<QString, QVariant>{QStringLiteral("Nombre"), upper(Name)}
                << QPair<QString, QVariant>{QStringLiteral("Apellido1"), upper(Surname1)}
                << QPair<QString, QVariant>{QStringLiteral("Apellido2"), upper(Surname2)}
                << QPair<QString, QVariant>{QStringLiteral("CommonName"), name.join(QLatin1Char(' '))};
    } else {
        titular << QPair<QString, QVariant>{QStringLiteral("CommonName"), upper(CompanyName)}
                << QPair<QString, QVariant>{QStringLiteral("Denominacion"), upper(Denomination)}
                << QPair<QString, QVariant>{QStringLiteral("FormaJuridica"), upper(LegalForm)};
    }
    if (charging == kBilledByAuthority)
        titular << QPair<QString, QVariant>{QStringLiteral("mpTitularBankAccount"), cell(AccountHolder)}
                << QPair<QString, QVariant>{QStringLiteral("mpEntBanc"), cell(BankEntity)}
                << QPair<QString, QVariant>{QStringLiteral("mpAgencia"), cell(BankOffice)}
                << QPair<QString, QVariant>{QStringLiteral("mpControl"), cell(BankControl)}
                << QPair<QString, QVariant>{QStringLiteral("mpNumCuenta"), cell(BankAccount)};
    for (const auto& [field, value] : std::as_const(titular)) main.setValue(field, value);
    if (!main.post()) throw StoreError(QStringLiteral("the dossier was not saved"));

    Values accreditation;
    if (!natural) {
        static const char* const fields[] = {"documento", "tipo",        "entidad", "fecha1",
                                             "registro",  "inscripcion", "fecha2"};
        for (int i = 0; i < 7; ++i) {
            const QString value = cell(Accreditation + i);
            if (!value.isEmpty()) accreditation.append({QLatin1String(fields[i]), value});
        }
    }
    putRow(m_tdm.view(View::ViewAcreditacion), accreditation);

    // The documents up to the first empty location, each signed into the request folder.
    m_tdm.CrearCarpetaSolicitud();
    for (int document = 0; document < kDocuments; ++document) {
        const int column = documentColumn(document);
        if (cell(column).isEmpty()) break;
        const std::optional<QString> signedFile = m_recorder.signFile(
            documentPath(cell(column), m_sheetFolder), TSignatureKind::Cms, m_tdm.NombreCarpetaSolicitud());
        if (!signedFile) throw StoreError(QStringLiteral("the document %1 was not signed").arg(cell(column)));
        signedFiles.append(*signedFile);
        putRow(m_tdm.view(View::ViewDocument),
               {{QStringLiteral("Documento"), cell(column + 1)},
                {QStringLiteral("Entidad"), cell(column + 2)},
                {QStringLiteral("Archivo"), *signedFile}},
               true);
    }
    putRow(m_tdm.view(View::perfiles), {{QStringLiteral("perfil"), QStringLiteral("CATCERTN4")}}, true);

    Values billing = {{QStringLiteral("USB"), true}};
    if (charging == kBilledByAuthority) {
        static const char* const fields[] = {"Nombre", "NIF", "Direccion", "Poblacion", "CP", "Provincia", "pais"};
        static const int columns[] = {29, 30, 31, 32, 33, 34, 35};
        for (int i = 0; i < 7; ++i) billing.append({QLatin1String(fields[i]), cell(columns[i])});
        billing.append({QStringLiteral("cobrador"), 1});
    } else if (charging == kPrepaid) {
        billing << QPair<QString, QVariant>{QStringLiteral("CODPREPAGO"), cell(PrepaidCode)}
                << QPair<QString, QVariant>{QStringLiteral("cobrador"), 3};
    } else {
        billing.append({QStringLiteral("cobrador"), 0});
    }
    putRow(m_tdm.view(View::facturacion), billing);

    putRow(m_tdm.view(View::extratitular),
           {{QStringLiteral("fcreacion"), QDateTime::currentDateTime()},
            {QStringLiteral("C334"), cell(Language)},
            {QStringLiteral("tratamiento"), cell(natural ? HolderTreatment : RepresentativeTreatment)},
            {QStringLiteral("TipoDocumentoRepresentante"), upper(RepresentativeDocumentType)},
            {QStringLiteral("DocumentoRepresentante"), upper(RepresentativeDocument)},
            {QStringLiteral("NombreRepresentante"), upper(RepresentativeName)},
            {QStringLiteral("Apellido1Representante"), upper(RepresentativeSurname1)},
            {QStringLiteral("Apellido2Representante"), upper(RepresentativeSurname2)},
            {QStringLiteral("CargoRepresentante"), upper(RepresentativePosition)},
            {QStringLiteral("EmailRepresentante"), cell(RepresentativeEmail)}});
    putRow(m_tdm.view(View::Alumno), {}, true);
    putRow(m_tdm.view(View::viewIncludeFIelds), {{QStringLiteral("telefono"), !cell(Telephone).isEmpty()},
                                                 {QStringLiteral("fax"), !cell(Fax).isEmpty()},
                                                 {QStringLiteral("movil"), true},
                                                 {QStringLiteral("CP"), true},
                                                 {QStringLiteral("poblacion"), true},
                                                 {QStringLiteral("dirfiscal"), true},
                                                 {QStringLiteral("provincia"), true}});
}

}  // namespace tessaly
