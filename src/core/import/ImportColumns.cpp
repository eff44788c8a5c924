#include "core/import/ImportColumns.h"

#include "core/shared/Cp1252.h"

namespace tessaly::importcolumns {

const QStringList& headers() {
    static const QStringList all = [] {
        QStringList list = {
            QStringLiteral("Tipo de Certificado"),
            QStringLiteral("Tipo de documento del titular"),
            QStringLiteral("Número del documento del titular"),
            QStringLiteral("Nombre del titular"),
            QStringLiteral("Primer Apellido del titular"),
            QStringLiteral("Segundo Apellido del titular"),
            QStringLiteral("Razon Social"),
            QStringLiteral("Tratamiento del titular"),
            QStringLiteral("Telefono del titular"),
            QStringLiteral("Movil del titular"),
            QStringLiteral("Fax del titular"),
            QStringLiteral("Direccion del titular"),
            QStringLiteral("Poblacion del titular"),
            QStringLiteral("CP del titular"),
            QStringLiteral("Provincia del titular"),
            QStringLiteral("Pais del titular"),
            QStringLiteral("Email del titular"),
            QStringLiteral("Web del titular"),
            QStringLiteral("Denominacion del titular"),
            QStringLiteral("Forma juridica del titular"),
            QStringLiteral("Tipo de documento del representante"),
            QStringLiteral("Numero del documento del representante"),
            QStringLiteral("Nombre del representante"),
            QStringLiteral("Primer apellido del representante"),
            QStringLiteral("Segundo apellido del representante"),
            QStringLiteral("Cargo del representante"),
            QStringLiteral("Email del representante"),
            QStringLiteral("Tratamiento del representante"),
            QStringLiteral("Tipo de cobro"),
            QStringLiteral("Nombre de facturacion"),
            QStringLiteral("Documento de facturacion"),
            QStringLiteral("Direccion de facturacion"),
            QStringLiteral("Poblacion de facturacion"),
            QStringLiteral("CP de facturacion"),
            QStringLiteral("Provincia de facturacion"),
            QStringLiteral("Pais de facturacion"),
            QStringLiteral("Titular cuenta"),
            QStringLiteral("CCC Entidad"),
            QStringLiteral("CCC Oficina"),
            QStringLiteral("CCC Digito de control"),
            QStringLiteral("CCC Cuenta"),
            QStringLiteral("Codigo Prepago"),
            QStringLiteral("Idioma de la documentacion"),
            QStringLiteral("Documento acreditacion"),
            QStringLiteral("Tipo de acreditacion"),
            QStringLiteral("Acreditación de la entidad"),
            QStringLiteral("Fecha expedicion de la acreditación"),
            QStringLiteral("Registro de la acreditacion"),
            QStringLiteral("Inscripcion de la acreditacion"),
            QStringLiteral("Fecha inscripcion de la acreditacion"),
        };
        for (int document = 1; document <= kDocuments; ++document)
            list << QStringLiteral("Documento %1 ubicación").arg(document)
                 << QStringLiteral("Documento %1 nombre").arg(document)
                 << QStringLiteral("Documento %1 entidad").arg(document);
        return list;
    }();
    return all;
}

QByteArray templateCsv() {
    return cp1252::fromUnicode(headers().join(QLatin1Char(';'))) + "\r\n";
}

QString comparable(const QString& header) {
    QString result = header;
    for (QChar& ch : result)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ch = QChar(ch.unicode() - 'a' + 'A');
    return result;
}

const QList<int>& naturalPersonMandatory() {
    static const QList<int> columns = {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14, 15, 16, 50, 28, 42};
    return columns;
}

const QList<int>& legalPersonMandatory() {
    static const QList<int> columns = {0,  1,  2,  6,  8,  9,  11, 12, 13, 14, 15, 16, 20,
                                       21, 22, 23, 24, 25, 26, 27, 50, 53, 56, 28, 42};
    return columns;
}

}  // namespace tessaly::importcolumns
