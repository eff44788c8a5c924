#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly {

class ICFSessionManager;
class IDocumentSigner;
class IOperator;
class TDM;

// Whether BYTES are a signed file of the program's own whose signature holds:
// a CMS signed document, or a PDF whose last signature verifies.
bool signedFileHolds(const QByteArray& bytes, QString* error = nullptr);

// How a document is signed: the RA's CMS signature around it, or a PDF signature inside it.
enum class TSignatureKind { Cms = 0, Pdf = 1 };

// Signs a file of the dossier the data module stands on with the operator's
// certificate and records it in the dossier's documents (fu_FirmaEInsertaDocumento):
// the size and name limits first, the signed file owner-only under a name no
// file has yet, then the documents row as the switch chknewwhensearch says
// (with "1" this step opens the row; with "0" the caller opened it).
class DocumentRecorder {
public:
    DocumentRecorder(TDM& tdm, ICFSessionManager& settings, IDocumentSigner& signer, IOperator& op,
                     QString signingLocation);

    // Whether this step opens the documents row (chknewwhensearch "1").
    bool opensRows() const;
    // True when FILE was signed now and recorded; an existing ".slc" file is
    // verified and recorded but answers false. SIGNED receives the recorded path.
    bool signAndRecord(const QString& file, const QString& description, TSignatureKind kind, bool intoRequestFolder,
                       QString* signedPath = nullptr);

    // Signs FILE into FOLDER as NAME.slc (a free name), owner-only; none, after the
    // signing failure's message, when the token did not sign.
    std::optional<QString> signFile(const QString& file, TSignatureKind kind, const QString& folder);

    TDM& dataModule() { return m_tdm; }
    ICFSessionManager& settings() { return m_settings; }
    IOperator& op() { return m_operator; }
    IDocumentSigner& signer() { return m_signer; }

private:
    bool record(const QString& signedFile, const QString& description, bool wasEditing);

    TDM& m_tdm;
    ICFSessionManager& m_settings;
    IDocumentSigner& m_signer;
    IOperator& m_operator;
    QString m_location;
};

}  // namespace tessaly
