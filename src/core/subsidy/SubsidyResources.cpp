#include "core/subsidy/SubsidyResources.h"

#include "core/shared/Trace.h"

#include <QFile>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initSubsidyResources() {
    Q_INIT_RESOURCE(subsidy);
}

namespace tessaly {
namespace {

QByteArray resource(const QString& name) {
    static const bool registered = (initSubsidyResources(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/subsidy/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        trace(QStringLiteral("subsidy: resource %1 is missing").arg(name));
        return {};
    }
    return file.readAll();
}

}  // namespace

std::optional<TXMLMARLO_XML> subsidyFormTemplate(TSubsidyForm form) {
    return readPdfTemplate(resource(form == TSubsidyForm::Application ? QStringLiteral("XMLPLANTILLASUBVENCION1_2")
                                                                      : QStringLiteral("XMLPLANTILLASUBVENCION_3")));
}

QByteArray subsidyFormBasePdf(TSubsidyForm form) {
    return resource(form == TSubsidyForm::Application ? QStringLiteral("PDFPLANTILLASUBVENCION1_2")
                                                      : QStringLiteral("PDFPLANTILLASUBVENCION_3"));
}

const QStringList& cnaeClasses() {
    static const QStringList classes =
        QString::fromUtf8(resource(QStringLiteral("cnae"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return classes;
}

int cnaeClassFor(const QString& sector) {
    if (sector.isEmpty()) return -1;
    const QStringList& classes = cnaeClasses();
    for (qsizetype i = 0; i < classes.size(); ++i)
        if (classes[i].startsWith(sector)) return int(i);
    return -1;
}

}  // namespace tessaly
