#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tessaly {

class ICFSessionManager;
class TDM;

// Whose identity the card's values fill.
enum class TCardHolder { Subscriber, Representative, Responsible };

// "subscriber", "representative", "responsible".
std::optional<TCardHolder> cardHolderNamed(const QString& name);

// The identity card as the reader program read it.
struct TCardIdentity {
    QString document;
    QString surname1;
    QString surname2;
    QString givenName;
};

// The reader's answer: exactly four "|"-separated values, each trimmed and
// without control characters. "0" (no card) and anything else give nothing.
std::optional<TCardIdentity> parseCardReaderOutput(const QByteArray& output);

// The outside program that reads the card: RUNTIME "-jar" JAR, run without a
// shell from FOLDER, stopped after TIMEOUT; only the first bytes of its output count.
struct TCardReaderProgram {
    QString runtime;
    QString jar;
    QString folder;
    std::chrono::milliseconds timeout{120'000};
};

// The reader as the settings name it (DNIE/java, DNIE/jar, DNIE/timeout in
// seconds), a relative jar in PROGRAMFOLDER, which it is run from.
TCardReaderProgram cardReaderProgram(ICFSessionManager& settings, const QString& programFolder);

// Runs the reader and answers what it read; nothing when it read no card,
// failed to start, timed out or answered anything else (the reason is traced).
std::optional<TCardIdentity> readIdentityCard(const TCardReaderProgram& program);

// The holder's four fields as "table.field", in the card's order.
QStringList cardFields(TCardHolder holder);

// Writes IDENTITY into the holder's fields of the current dossier, each cut
// to its field's width; posted by the next save.
void fillFromCard(TDM& tdm, TCardHolder holder, const TCardIdentity& identity);

}  // namespace tessaly
