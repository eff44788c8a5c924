// store and dossier: the encrypted dossier store and the dossier lifecycle.

#include "core/dossier/DossierCopies.h"
#include "core/dossier/IdentityCardReader.h"
#include "core/settings/KCFSessionManager.h"
#include "core/store/CertificateTypes.h"
#include "core/store/DerivedFields.h"
#include "core/store/DossierSchema.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/StoreError.h"
#include "core/store/StoreMaintenance.h"
#include "core/store/TDM.h"
#include "tool/ToolContext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

namespace tessaly {
namespace {

// Splits each argument at its first equals sign, so A=B=C gives field A with value B=C, and A=
// gives an empty value. An argument with no equals sign, or with nothing before it, is refused.
// Order and repeated fields are kept as typed.
QList<QPair<QString, QString>> assignments(const QStringList& args) {
    QList<QPair<QString, QString>> out;
    for (const QString& arg : args) {
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        if (equals <= 0) throw ToolError(QStringLiteral("expected FIELD=VALUE, got %1").arg(arg));
        out.append({arg.left(equals), arg.mid(equals + 1)});
    }
    return out;
}

// Saves the dossier's own fields, then those of its child rows (table.field),
// as one save of the dossier (one history row) when only child rows change.
// Answers the fields the dossier's rules did not keep as given.
// Saves the current dossier as the window's "Guardar" does (one history row).
void saveDossier(TDM& tdm) {
    TableHandle& main = tdm.ViewMain();
    // Only a dossier at rest is switched to edit. One just appended is already in the Insert state
    // and must stay there to be stored as a new row.
    if (main.state() == TableHandle::State::Browse) main.edit();
    // Must run while the row is open for changes and before post, so that what it sets is part of
    // the same save.
    tdm.syncWindowStateFromDossier();
    if (!main.post()) throw ToolError(QStringLiteral("the dossier was not saved"));
}

// Works in three steps: own fields are set and saved, child fields are set and saved, then every
// value is read back. Given A=1 and T.B=2 there are two saves; given T.B=2 alone there is one.
QStringList applyAndSave(TDM& tdm, const QList<QPair<QString, QString>>& values) {
    QList<QPair<QString, QString>> childValues;
    TableHandle& main = tdm.ViewMain();
    const auto save = [&] { saveDossier(tdm); };
    // A new dossier is saved first even if only child fields were given, so its main row exists
    // before any child row is touched.
    bool ownFields = main.state() == TableHandle::State::Insert;
    for (const auto& [field, value] : values) {
        if (field.contains(QLatin1Char('.'))) {
            // Held back until the dossier's own fields are saved.
            childValues.append({field, value});
        } else {
            // The window only offers the catalogue's types.
            if (field.compare(QLatin1String("TipoCert"), Qt::CaseInsensitive) == 0 && TipoCertificadoI(value) == 0)
                throw ToolError(QStringLiteral("unknown certificate type %1").arg(value));
            // Nothing is posted inside this loop, so an unknown type further down the list still
            // stops the command before the first save.
            tdm.setField(QStringLiteral("titular"), field, value);
            ownFields = true;
        }
    }
    if (ownFields) save();
    if (!childValues.isEmpty()) {
        // The part before the first dot is the table and all the rest is the field: T.a.b means
        // field a.b of table T.
        for (const auto& [field, value] : childValues)
            tdm.setField(field.section(QLatin1Char('.'), 0, 0), field.section(QLatin1Char('.'), 1), value);
        save();
    }
    // The dossier's rules may clear or change a value on saving (a power-of-attorney
    // date without its notary, a common name made from the names): no such value
    // passes for stored.
    QStringList notKept;
    // The comparison must follow the last save, since saving is what may alter a value. A name
    // without a dot belongs to titular, as in the loop that set it.
    for (const auto& [name, value] : values) {
        const QString table =
            name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 0, 0) : QStringLiteral("titular");
        const QString field = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 1) : name;
        const TableDef& definition = dossierTable(table);
        const QVariant stored = tdm.fieldValue(table, field);
        if (definition.indexOf(field) < 0) {
            // Rows of key and value (profiles, subsidy answers) name a key, not a column; their value is text.
            if (stored.toString() != value) notKept.append(name);
            continue;
        }
        const FieldDef& def = definition.field(field);
        // The given text is put through the field's own conversion to storage and back, so it is
        // compared in the type and form in which the store returns it and not as typed.
        const QVariant given = def.fromStorage(def.toStorage(value));
        // Names are kept in capitals: a change of case is the store's way of keeping them.
        const bool kept = stored.typeId() == QMetaType::QString && given.typeId() == QMetaType::QString
                              ? stored.toString().compare(given.toString(), Qt::CaseInsensitive) == 0
                              : stored == given;
        if (!kept) notKept.append(name);
    }
    return notKept;
}

// A save whose values the rules changed is not reported as done.
void refuseUnkept(const QStringList& notKept) {
    if (!notKept.isEmpty())
        throw ToolError(QStringLiteral("saved, but the dossier's rules did not keep %1 as given")
                            .arg(notKept.join(QStringLiteral(", "))));
}

void printDossier(TDM& tdm) {
    TableHandle& main = tdm.ViewMain();
    // Goes by the table's definition, so empty columns are printed too.
    const auto printRow = [](const TableHandle& view, const QString& table) {
        for (const FieldDef& field : view.definition().fields)
            ToolContext::print(table + QLatin1Char('.') + field.name + QLatin1Char('=') + view.text(field.name));
    };
    printRow(main, QStringLiteral("titular"));
    for (View view : {View::extratitular, View::ExtensionTitular, View::ViewAcreditacion, View::viewIncludeFIelds,
                      View::facturacion, View::viewperfiles, View::ViewDocument, View::Subvencion2007, View::Alumno}) {
        // The prefix is the table's own name, the same TABLE.FIELD form that dossier set accepts.
        // A table with several rows repeats the same keys, row after row, with no row number. The
        // walk leaves the view past its last row.
        TableHandle& child = tdm.view(view);
        for (child.first(); !child.eof(); child.next()) printRow(child, child.tableName());
    }
    // These values belong to the dossier as a whole and are printed without a table prefix.
    for (const char* derived : {"EstadoCalc", "CarpetaCalc", "KKeyLength"})
        ToolContext::print(QString::fromLatin1(derived) + QLatin1Char('=') + main.text(QString::fromLatin1(derived)));
}

// The verbs differ in when the store is opened. init and repair work from the settings before any
// TDM exists, and compact goes by the store's path without calling initDataBase. The others open
// the store themselves, after their arguments have been checked.
int runStoreCommand(ToolContext& context, const QStringList& args) {
    const QString verb = args.value(0);
    const TDMSettings settings = context.storeSettings();
    if (verb == QLatin1String("init")) {
        TDM::createStore(settings);
        ToolContext::print(TDM::storePath(settings.appDir));
        return 0;
    }
    if (verb == QLatin1String("repair")) {
        // Works on the store's file by path, so it does not depend on the store opening normally.
        // Parts that could not be read are listed, but the exit code is still 0; a caller must
        // look for unreadable= lines.
        const TStoreRepair repair = repairStore(TDM::storePath(settings.appDir), settings.storePassword, {});
        ToolContext::print(QStringLiteral("kept=") + repair.keptPath);
        for (const QString& lost : repair.unreadable) ToolContext::print(QStringLiteral("unreadable=") + lost);
        return 0;
    }
    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(settings, nobody);
    if (verb == QLatin1String("info")) {
        tdm.initDataBase();
        SqlCipherDatabase& db = tdm.store().database();
        ToolContext::print(QStringLiteral("version=") +
                           db.scalar(QStringLiteral("SELECT version FROM version")).toString());
        // A table name cannot be bound as an SQL parameter, so it is placed in the statement as a
        // quoted identifier.
        for (const QString& table : db.tables())
            ToolContext::print(
                table + QLatin1Char('=') +
                db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table))).toString());
        return 0;
    }
    if (verb == QLatin1String("check")) {
        tdm.initDataBase();
        const QStringList problems = tdm.store().database().integrityCheck();
        for (const QString& line : problems) ToolContext::print(line);
        // SQLite reports a sound database as the single line ok. The whole list is compared, so
        // extra lines, or no lines at all, give exit code 1.
        return problems == QStringList{QStringLiteral("ok")} ? 0 : 1;
    }
    // Opening is all this verb does; whatever initDataBase brings up to date is equally done by
    // info, check, backup and reset-id.
    if (verb == QLatin1String("upgrade")) {
        tdm.initDataBase();
        return 0;
    }
    if (verb == QLatin1String("backup")) {
        QStringList rest = args.mid(1);
        const bool overwrite = rest.removeAll(QStringLiteral("--overwrite")) > 0;
        ToolContext::expectArguments(rest, 0, 1);
        // Without a file name the backup goes beside the store under a name made from the current
        // time. A given name is resolved against the current folder.
        const QString target = rest.isEmpty() ? QFileInfo(TDM::storePath(settings.appDir))
                                                    .dir()
                                                    .filePath(backupFileName(QDateTime::currentDateTime()))
                                              : QFileInfo(rest[0]).absoluteFilePath();
        // Tested before the store is opened, so a refused backup touches neither the store nor the
        // existing file.
        if (QFileInfo::exists(target) && !overwrite)
            throw ToolError(QStringLiteral("%1 exists; --overwrite replaces it").arg(target));
        tdm.initDataBase();
        backupStore(tdm.store().database(), target);
        ToolContext::print(QStringLiteral("backup=") + target);
        return 0;
    }
    if (verb == QLatin1String("reset-id")) {
        ToolContext::expectArguments(args, 2, 2);
        tdm.initDataBase();
        bool number = false;
        const qint64 code = args[1].toLongLong(&number);
        // Text such as 12x, or a number too large for 64 bits, fails the conversion and never
        // reaches updateCodeUnique. A number that updateCodeUnique turns down gives the same
        // message.
        if (!number || !tdm.updateCodeUnique(code))
            throw ToolError(QStringLiteral("El código introducido no es correcto"));
        return 0;
    }
    if (verb == QLatin1String("compact")) {
        compactStore(TDM::storePath(settings.appDir), settings.storePassword, {});
        return 0;
    }
    throw UsageError();
}

int runDossierCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    QStringList args = arguments.mid(1);
    const QString ar = ToolContext::takeOption(args, QStringLiteral("--ar"));
    FixedRegistrationAuthority authority(ar.isEmpty() ? -1 : ar.toInt(), ar);
    TDM tdm(context.storeSettings(), authority);
    tdm.initDataBase();

    if (verb == QLatin1String("new")) {
        const QString type = ToolContext::takeOption(args, QStringLiteral("--type"));
        if (ar.isEmpty() || type.isEmpty()) throw UsageError();
        tdm.appendDossier();
        QList<QPair<QString, QString>> values = {{QStringLiteral("TipoCert"), type}};
        values += assignments(args);
        const QStringList notKept = applyAndSave(tdm, values);
        ToolContext::print(QStringLiteral("Codigo=") + tdm.ViewMain().text(QStringLiteral("Codigo")));
        ToolContext::print(QStringLiteral("CarpetaCalc=") + tdm.ViewMain().text(QStringLiteral("CarpetaCalc")));
        refuseUnkept(notKept);
        return 0;
    }
    if (verb == QLatin1String("set")) {
        if (args.isEmpty() || ar.isEmpty()) throw UsageError();
        ToolContext::locateDossier(tdm, args.takeFirst());
        refuseUnkept(applyAndSave(tdm, assignments(args)));
        return 0;
    }
    if (verb == QLatin1String("add")) {
        // A row of a child table the operator fills row by row (attached documents, course students).
        if (args.size() < 3 || ar.isEmpty()) throw UsageError();
        ToolContext::locateDossier(tdm, args.takeFirst());
        const QString table = args.takeFirst();
        QList<QPair<QString, QVariant>> values;
        for (const auto& [field, value] : assignments(args)) values.append({field, value});
        tdm.addRow(table, values);
        return 0;
    }
    if (verb == QLatin1String("show")) {
        ToolContext::expectArguments(args, 1, 1);
        ToolContext::locateDossier(tdm, args[0]);
        printDossier(tdm);
        return 0;
    }
    if (verb == QLatin1String("delete")) {
        ToolContext::expectArguments(args, 1, 1);
        ToolContext::locateDossier(tdm, args[0]);
        if (!tdm.deleteDossier(nullptr)) throw ToolError(QStringLiteral("dossier %1 was not deleted").arg(args[0]));
        ToolContext::print(QStringLiteral("deleted=") + args[0]);
        return 0;
    }
    if (verb == QLatin1String("duplicate")) {
        ToolContext::expectArguments(args, 1, 1);
        bool number = false;
        const qint64 code = args[0].toLongLong(&number);
        if (!number) throw UsageError();
        const TDuplicate made = tdm.DuplicateRecord(code);
        ToolContext::print(QStringLiteral("Codigo=%1").arg(made.code));
        ToolContext::print(QStringLiteral("CarpetaCalc=") + tdm.ViewMain().text(QStringLiteral("CarpetaCalc")));
        for (const auto& [table, rows] : made.copied)
            ToolContext::print(QStringLiteral("copied=%1 %2").arg(table).arg(rows));
        for (const QString& file : made.files) ToolContext::print(QStringLiteral("file=") + file);
        for (const QString& file : made.missing) ToolContext::print(QStringLiteral("missing=") + file);
        return 0;
    }
    if (verb == QLatin1String("copy")) {
        ToolContext::expectArguments(args, 2, 2);
        const std::optional<TPersonCopy> copy = personCopyNamed(args[1]);
        if (!copy || ar.isEmpty()) throw UsageError();
        ToolContext::locateDossier(tdm, args[0]);
        copyPersonData(tdm, *copy);
        saveDossier(tdm);
        return 0;
    }
    if (verb == QLatin1String("dnie")) {
        ToolContext::expectArguments(args, 2, 2);
        const std::optional<TCardHolder> holder = cardHolderNamed(args[1]);
        if (!holder || ar.isEmpty()) throw UsageError();
        ToolContext::locateDossier(tdm, args[0]);
        const std::optional<TCardIdentity> identity =
            readIdentityCard(cardReaderProgram(context.settings(), context.workstation().folder()));
        if (!identity) {
            ToolContext::print(QStringLiteral("read=0"));
            return 0;
        }
        fillFromCard(tdm, *holder, *identity);
        saveDossier(tdm);
        for (const QString& field : cardFields(*holder))
            ToolContext::print(
                field.section(QLatin1Char('.'), 1) + QLatin1Char('=') +
                tdm.fieldValue(field.section(QLatin1Char('.'), 0, 0), field.section(QLatin1Char('.'), 1)).toString());
        return 0;
    }
    if (verb == QLatin1String("list")) {
        const QString name = ToolContext::takeOption(args, QStringLiteral("--name"));
        const QString state = ToolContext::takeOption(args, QStringLiteral("--state"));
        ToolContext::expectArguments(args, 0, 0);
        // A list may hold every dossier: each row is encoded straight into one buffer, written out as it fills.
        constexpr qsizetype flushAt = 64 * 1024;
        QByteArray out;
        out.reserve(2 * flushAt);
        QStringEncoder utf8(QStringEncoder::Utf8);
        const auto append = [&](const QString& text, char end) {
            const qsizetype at = out.size();
            out.resize(at + utf8.requiredSpace(text.size()) + 1);
            char* next = utf8.appendToBuffer(out.data() + at, text);
            *next++ = end;
            out.truncate(next - out.constData());
        };
        // A state filter keeps only dossiers of that state: it needn't be worked out for each of them.
        const QString fixedState = state.isEmpty() ? QString() : EstadoNamed(state);
        QStringList fields = {QStringLiteral("Codigo"), QStringLiteral("CommonName")};
        if (fixedState.isEmpty()) fields.append(QStringLiteral("EstadoCalc"));
        tdm.listMain(name, state, fields, [&](const ListedRow& row) {
            append(row.value(0).toString(), '\t');
            append(row.value(1).toString(), '\t');
            append(fixedState.isEmpty() ? row.value(2).toString() : fixedState, '\n');
            if (out.size() > flushAt) {
                ToolContext::writeRaw(out);
                out.truncate(0);
            }
            return true;
        });
        ToolContext::writeRaw(out);
        return 0;
    }
    throw UsageError();
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<ToolCommand>& storeCommands() {
    static const std::vector<ToolCommand> commands = {
        {"store", "store init|info|check|upgrade|compact|repair | store backup [FILE] [--overwrite] | store reset-id N",
         runStoreCommand},
        {"dossier",
         "dossier new --ar N --type TT [FIELD=VALUE ...] | dossier set CODE --ar N FIELD=VALUE ...\n  dossier add CODE "
         "--ar N ExtensionDoc|alumnoscurso FIELD=VALUE ...\n  dossier show "
         "CODE | dossier delete CODE | dossier list [--name TEXT] [--state STATE]\n  dossier duplicate CODE | dossier "
         "copy CODE --ar N subscriber-representative|subscriber-responsible|representative-responsible\n  dossier dnie "
         "CODE --ar N subscriber|representative|responsible",
         runDossierCommand},
    };
    return commands;
}

}  // namespace tessaly
