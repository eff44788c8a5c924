#pragma once

#include "core/issuing/ForOnePending.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class ICFSessionManager;

// Creates representation certificates: the crypto platform's work. The
// answer is 0 when the certificate was made, else one of the platform's
// result codes (ConvertSLCResponse).
class IForOneCreator {
public:
    virtual ~IForOneCreator() = default;
    virtual int CreateCertificateForOne(const QByteArray& signedRequest, const QString& localizador,
                                        const QString& password, bool connected) = 0;
};

// The workstation's creator: the provider program of setting FORONE/program,
// started with the localizador and a file holding the signed request, the
// password on its standard input (never in its arguments or the trace); its
// exit status is the answer. With no program (or one that cannot run or
// crashes) every creation answers 6, "Error interno.".
class TForOneProgramCreator : public IForOneCreator {
public:
    explicit TForOneProgramCreator(QString program, int timeoutSeconds = 300);

    int CreateCertificateForOne(const QByteArray& signedRequest, const QString& localizador, const QString& password,
                                bool connected) override;

private:
    QString m_program;
    int m_timeoutSeconds;
};

// The workstation's creator, from its settings; and whether it has a provider
// (the representation certificate's entries are offered only then).
TForOneProgramCreator forOneCreatorFrom(ICFSessionManager* settings);
bool forOneProviderConfigured(ICFSessionManager* settings);

// "(L)ERROR : " and the platform's text for CODE.
QString forOneErrorLine(const QString& localizador, int code);

// What processing pending entries did.
struct TForOneRun {
    QStringList done;    // localizadores whose certificate was made
    QStringList errors;  // forOneErrorLine of each failure
    bool saved = true;   // every change reached the file
};

// Creates the certificate of each listed entry in turn with one password.
// A success marks its entry deleted and rewrites the file at once, so a
// crash afterwards cannot make the same certificate twice; a failure is
// logged and the run goes on. PROGRESS is told before each entry.
TForOneRun processForOne(TForOnePendingList& list, IForOneCreator& creator, const QStringList& localizadores,
                         const QString& password,
                         const std::function<void(const TForOneEntry& entry, int index, int total)>& progress = {});

}  // namespace tessaly
