/*
 * Turns the OID of a certificate attribute or extension into a readable label, using a fixed table
 * compiled into the program. getDescOID does the lookup: it trims the OID, picks the language
 * column and returns the text of the first row that matches exactly. getDescOIDCertificate builds
 * on it, always taking the Spanish column and then replacing accented lower-case vowels with plain
 * ones. The table is constant and the functions keep no changing state, so calls do not depend on
 * each other or on any order.
 */
#include "core/configs/OidDescriptions.h"

#include <array>

namespace tessaly {
namespace {

// One row of the table. The members are bare pointers to string literals, which live as long as
// the program, so the whole table can be a compile-time constant with nothing to allocate or free.
// Rows are filled by position: OID, then Spanish, then Catalan. Swapping the two texts would still
// compile and would show the wrong language.
struct TDescOID {
    // Dotted decimal form without spaces or prefix. The lookup trims the OID it is given but not
    // this text, so a stray space here would make the row impossible to find.
    const char* OID;
    // Stored as UTF-8 bytes, as getDescOID decodes it with fromUtf8. This is the text for every
    // language other than "CAT", and the one from which getDescOIDCertificate removes accents, so
    // a change here shows up in both functions.
    const char* Descripcion_ESP;
    // Also UTF-8. The lookup does not fall back to Spanish when this text is empty, so a row whose
    // label is the same in both languages repeats it, as "CP" and "FAX" do.
    const char* Descripcion_CAT;
};

// Descriptions of certificate attributes and extensions. The order matters:
// an OID listed twice is always found at its first row.
constexpr std::array<TDescOID, 151> arrDescOID = {{
    {"2.5.4.3", "Identificador", "Identificador"},
    {"2.5.4.4", "Apellidos", "Cognoms"},
    {"2.5.4.42", "Nombre", "Nom"},
    {"2.5.4.5", "NIF Titular", "NIF Titular"},
    {"2.5.4.11", "Tipo certificado", "Tipus certificat"},
    {"2.5.4.7", "Población", "Població"},
    {"2.5.4.17", "CP", "CP"},
    {"2.5.4.8", "Provincia", "Província"},
    {"2.5.4.20", "Teléfono", "Telèfon"},
    {"2.5.4.6", "País", "País"},
    {"1.2.840.113549.1.9.1", "Cuenta de correo", "Compte de correu"},
    {"2.999.1.10.1", "Nombre del Representante legal", "Nom del Representant legal"},
    {"2.999.1.10.2", "Primer Apellido del Representante legal", "Primer Cognom del Representant legal"},
    {"2.999.1.10.3", "Segundo Apellido del Representante legal", "Segon Cognom del Representant legal"},
    {"2.999.1.10.4", "Documento de Identificación Personal Representante legal", "Document d'Identificació Personal Representant legal"},
    {"2.999.1.19", "Localizador", "Localitzador"},
    {"2.999.1.20.1", "Razón social", "Raó social"},
    {"2.999.1.20.2", "CIF certificado", "CIF certificat"},
    {"2.999.1.20.3", "Nombre", "Nom"},
    {"2.999.1.20.4", "Primer apellido", "Primer cognom"},
    {"2.999.1.20.5", "Segundo apellido", "Segon cognom"},
    {"2.999.1.20.6", "NIF titular", "NIF titular"},
    {"2.999.1.20.7", "Dirección", "Adreça"},
    {"2.999.1.43", "Automatización de limitaciones", "Automatització de limitacions"},
    {"2.999.1.45.1", "NIF Apoderado", "NIF Apoderat"},
    {"2.999.1.45.2", "Nombre Apoderado", "Nom Apoderat"},
    {"2.999.1.45.3", "Primer apellido apoderado", "Primer cognom apoderat"},
    {"2.999.1.45.4", "Segundo apellido apoderado", "Segon cognom apoderat"},
    {"2.999.1.47.1", "UUID Dispositivo CX", "UUID Dispositiu CX"},
    {"2.999.1.47.2", "UUID Dispositivo GID", "UUID Dispositiu GID"},
    {"2.999.1.60.1", "Sistema micropagos activado", "Sistema micropagaments activat"},
    {"2.999.1.60.4", "Importe Limite Firma", "Import Límit Signatura"},
    {"2.999.1.60.6", "@rating COFACE", "@rating COFACE"},
    {"2.999.1.80.2", "Fecha Expedición Documentación ACR", "Data Expedició Documentació ACR"},
    {"2.999.1.80.5", "Fecha Inscripción Documentación ACR", "Data Inscripció Documentació ACR"},
    {"2.999.1.90", "Aspectos profesionales o empresariales descriptivos de la actividad", "Aspectes professionals o empresarials descriptius de l'activitat"},
    {"2.999.1.90.1", "Sufijo 1 extensión 90", "Sufijo 1 extensió 90"},
    {"2.999.1.90.2", "Sufijo 2 extensión 90", "Sufijo 2 extensió 90"},
    {"2.999.1.90.3", "Sufijo 3 extensión 90", "Sufijo 3 extensió 90"},
    {"2.999.1.91", "Fecha creación empresa", "Data creació empresa"},
    {"2.999.1.92", "Marcas o denominaciones comerciales que emplea", "Marques o denominacions comercials que empra"},
    {"2.999.1.92.1", "Sufijo 1 extensión 91", "Sufijo 1 extensió 91"},
    {"2.999.1.92.2", "Sufijo 2 extensión 91", "Sufijo 2 extensió 91"},
    {"2.999.1.92.3", "Sufijo 3 extensión 91", "Sufijo 3 extensió 91"},
    {"2.999.1.93", "Ámbito geográfico en que desarrolla su actividad", "Àmbit geogràfic en què desenvolupa la seva activitat"},
    {"2.999.1.93.1", "Sufijo 1 extensión 92", "Sufijo 1 extensió 92"},
    {"2.999.1.93.2", "Sufijo 2 extensión 92", "Sufijo 2 extensió 92"},
    {"2.999.1.93.3", "Sufijo 3 extensión 93", "Sufijo 3 extensió 93"},
    {"2.999.1.94", "Direcciones de sedes, teléfonos, fax, sitios web de localización", "Adreces de seus, telèfons, fax, llocs web de localització"},
    {"2.999.1.94.1", "Sufijo 1 extensión 94", "Sufijo 1 extensió 94"},
    {"2.999.1.94.2", "Sufijo 2 extensión 94", "Sufijo 2 extensió 94"},
    {"2.999.1.94.3", "Sufijo 3 extensión 94", "Sufijo 3 extensió 94"},
    {"2.999.1.95", "Compañías con las que se relaciona", "Companyies amb què es relaciona"},
    {"2.999.1.95.1", "Sufijo 1 extensión 95", "Sufijo 1 extensió 95"},
    {"2.999.1.95.2", "Sufijo 2 extensión 95", "Sufijo 2 extensió 95"},
    {"2.999.1.95.3", "Sufijo 3 extensión 95", "Sufijo 3 extensió 95"},
    {"2.999.1.96", "Entidades bancarias con las que mantiene relaciones", "Entitats bancàries amb què manté relacions"},
    {"2.999.1.96.1", "Sufijo 1 extensión 96", "Sufijo 1 extensió 96"},
    {"2.999.1.96.2", "Sufijo 2 extensión 96", "Sufijo 2 extensió 96"},
    {"2.999.1.96.3", "Sufijo 3 extensión 96", "Sufijo 3 extensió 96"},
    {"2.999.1.97", "Información económica referida a su actividad", "Informació econòmica referida a la seva activitat"},
    {"2.999.1.97.1", "Sufijo 1 extensión 97", "Sufijo 1 extensió 97"},
    {"2.999.1.97.2", "Sufijo 2 extensión 97", "Sufijo 2 extensió 97"},
    {"2.999.1.97.3", "Sufijo 3 extensión 97", "Sufijo 3 extensió 97"},
    {"2.999.1.98", "Número empleados", "Nombre empleats"},
    {"2.999.1.99", "Número de distribuidores", "Nombre de distribuïdors"},
    {"1.3.6.1.4.1.18838.1.1", "NIF responsable", "NIF responsable"},
    {"2.999.2.3.11", "RUC TITULAR", "RUC TITULAR"},
    {"2.999.2.3.6", "RUC institución", "RUC institució"},
    {"2.999.2.3.7", "Dirección Fiscal", "Adreça Fiscal"},
    {"2.5.4.12", "Título", "Títol"},
    {"1.3.6.1.4.1.18838.80", "Título", "Títol"},
    {"1.3.6.1.4.1.18838.80.1", "Entidad", "Entitat"},
    {"1.3.6.1.4.1.18838.80.3", "Registros", "Registres"},
    {"1.3.6.1.4.1.18838.80.4", "Inscripción", "Inscripció"},
    {"1.3.6.1.4.1.18838.60.5", "Moneda del importe máximo", "Moneda de l'import màxim"},
    {"1.3.6.1.4.1.18838.45.5", "Existe poder notarial", "Existeix poder notarial"},
    {"2.5.4.23", "FAX", "FAX"},
    {"2.999.1.82", "Asociación Profesional de Peritos Informáticos", "Associació Professional de Perits Informàtics"},
    {"2.999.1.82.1", "Asociación Profesional de Peritos Informáticos", "Associació Professional de Perits Informàtics"},
    {"2.999.1.82.2", "Asociación Profesional de Peritos Informáticos. Número de asociado", "Associació Professional de Perits Informàtics. Número de associat"},
    {"2.999.1.29.1", "Nombre del Responsable del Certificado", "Nom del Responsable del Certificat"},
    {"2.999.1.29.2", "Primer Apellido del Responsable del Certificado", "Primer Cognom del Responsable del Certificat"},
    {"2.999.1.29.3", "Segundo Apellido del Responsable del Certificado", "Segon Cognom del Responsable del Certificat"},
    {"2.999.1.29.4", "Documento de Identificación Personal Responsable", "Document d'Identificació Personal Responsable"},
    {"2.999.1.29.5", "Correo electrónico del Responsable del Certificado", "Correu electrònic del Responsable del Certificat"},
    {"2.999.1.29.7", "Departamento al que está adscripto Responsable", "Departament del Responsable del Certificat"},
    {"2.999.1.10.5", "Documento acreditativo Representante legal", "Document acreditatiu Representant legal"},
    {"2.999.1.10.6", "Si los poderes son mancomunados", "Si els poders són mancomunats"},
    {"2.999.1.10.7", "Dirección correo electrónico representante legal", "Adreça correu electrònic representant legal"},
    {"1.3.6.1.4.1.311.60.2.1.1", "Localidad en la que está registrada", "Localitat en què està registrada"},
    {"1.3.6.1.4.1.311.60.2.1.2", "Provincia en la que está registrada la empresa", "Província en què està registrada l'empresa"},
    {"1.3.6.1.4.1.311.60.2.1.3", "País en el que está registrada la empresa", "País en què està registrada l'empresa"},
    {"2.999.2.3.1", "Cédula del Suscriptor", "Cèdula del Subscriptor"},
    {"2.999.2.3.2", "Nombre del Suscriptor", "Nom del Subscriptor"},
    {"2.999.2.3.3", "Primer Apellido Suscriptor", "Primer Cognom Subscriptor"},
    {"2.999.2.3.4", "Segundo Apellido Suscriptor", "Segon Cognom Subscriptor"},
    {"2.999.2.3.5", "Cargo", "Càrrec"},
    {"2.999.2.3.8", "Teléfono", "Telèfon"},
    {"2.999.2.3.9", "Ciudad", "Ciutat"},
    {"2.999.2.3.10", "Razón Social", "Raó Social"},
    {"2.999.2.3.12", "País", "País"},
    {"2.999.2.3.41", "Correo electrónico del Responsable del Certificado", "Correu electrònic del Responsable del Certificat"},
    {"2.999.2.3.42", "Departamento al que está adscripto Responsable", "Departament del Responsable del Certificat"},
    {"2.999.2.3.30", "Nombre del Representante legal", "Nom del Representant legal"},
    {"2.999.2.3.31", "Primer Apellido del Representante legal", "Primer Cognom del Representant legal"},
    {"2.999.2.3.32", "Segundo Apellido del Representante legal", "Segon Cognom del Representant legal"},
    {"2.999.2.3.33", "Cédula de Identificación Personal Representante legal", "Cèdula d'Identificació Personal Representant legal"},
    {"2.999.2.3.34", "Documento acreditativo Representante legal", "Document acreditatiu Representant legal"},
    {"2.999.2.3.35", "Si los poderes son mancomunados", "Si els poders són mancomunats"},
    {"2.999.2.3.36", "Dirección correo electrónico representante legal", "Adreça correu electrònic representant legal"},
    {"2.5.29.17", "Nombre alternativo de Sujeto - DNS Name", "Nom alternatiu de Subjecte - DNS Name"},
    {"2.5.4.65", "Seudónimo", "Pseudònim"},
    {"2.5.4.10", "Nombre organización (O)", "Nom organització (O)"},
    {"0.4.0.1862.1.4", "Dispositivo HSM", "Dispositiu HSM"},
    {"2.999.1.92.1", "Marca o nombre comercial de la cual es distribuidor el suscriptor", "Marca o nom comercial de la qual és distribuïdor el subscriptor"},
    {"2.999.1.41.1", "Limitación de uso por concepto", "Limitació d'ús per concepte"},
    {"2.999.1.41.2", "Limitación de uso por importe", "Limitació d'ús per import"},
    {"2.999.1.41.3", "Limitación de uso por importe. Tipo de moneda", "Limitació d'ús per import. Tipus de moneda"},
    {"2.999.1.41.4", "Limitación de uso. Otros", "Limitació d'ús. Altres"},
    {"2.999.1.60.4", "Sistema de pagaré electrónico activado", "Sistema de pagaré electrònic activat"},
    {"2.999.1.10.8", "Tipo de cédula de identidad presentada por el solicitante", "Tipus de cèdula d'identitat presentada pel sol·licitant"},
    {"2.999.1.20.8", "Tipo de cédula de identidad presentada por el suscriptor", "Tipus de cèdula d'identitat presentada pel subscriptor"},
    {"2.999.1.91.1", "Forma jurídica", "Forma jurídica"},
    {"2.5.4.13", "Descripción", "Descripció"},
    {"2.5.4.42", "Nombre", "Nom"},
    {"2.5.4.16", "Dirección Postal", "Adreça Postal"},
    {"2.5.4.9", "Dirección", "Adreça"},
    {"2.999.1.42.1", "Marca de AR", "Marca d'AR"},
    {"2.999.1.42.2", "Identificador de AR Nivel 1", "Identificador d'AR Nivell 1"},
    {"2.999.1.42.3", "Identificador RDE", "Identificador RDE"},
    {"2.999.1.42.4", "Identificador operador autorizado", "Identificador operador autorizat"},
    {"2.5.4.2", "Conocimiento", "Coneixement"},
    {"2.999.1.29.6", "Cargo, título o rol del Responsable del Certificado", "Càrrec, títol o rol del Responsable del Certificat"},
    {"2.999.1.29.8", "Tipo de cédula de identidad presentada por el responsable del certificado", "Tipus de cèdula d'identitat presentada pel responsable del certificat"},
    {"2.999.1.29.9", "Nacionalidad del responsable del certificado", "Nacionalitat del responsable del certificat"},
    {"2.999.1.29.10", "Dirección donde reside el responsable del certificado", "Adreça on resideix el responsable del certificat"},
    {"2.999.1.29.11", "Población donde reside el responsable del certificado", "Població on resideix el responsable del certificat"},
    {"2.999.1.29.12", "Provincia donde reside el responsable del certificado", "Província on resideix el responsable del certificat"},
    {"2.999.1.29.13", "CP donde reside el responsable del certificado", "CP on resideix el responsable del certificat"},
    {"2.999.1.29.14", "País donde reside el responsable del certificado", "País on resideix el responsable del certificat"},
    {"2.999.1.29.15", "Tfno. Fijo del responsable del certificado", "Tel. Fix del responsable del certificat"},
    {"2.999.1.29.16", "Tfno. Móvil del responsable del certificado", "Tel. Mòbil del responsable del certificat"},
    {"2.999.1.29.17", "Fax del responsable del certificado", "Fax del responsable del certificat"},
    {"2.5.29.18", "Nombre alternativo de Emisor - DNS Name", "Nom alternatiu d'Emissor - DNS Name"},
    {"2.999.1.20.11", "Tipo certificado prueba", "Tipus certificat prova"},
    {"2.16.724.1.3.5.1.2.1", "Tipo de certificado", "Tipus de certificat"},
    {"2.16.724.1.3.5.1.2.2", "Nombre de la entidad suscriptora", "Nom de l'entitat subscriptora"},
    {"2.16.724.1.3.5.1.2.3", "NIF entidad suscriptora", "NIF entitat subscriptora"},
    {"2.16.724.1.3.5.1.2.4", "Nombre descriptivo de la sede electrónica", "Nom descriptiu de la seu electrònica"},
    {"2.16.724.1.3.5.1.2.5", "Denominación de nombre de dominio IP", "Denominació de nom de domini IP"},
}};

}  // namespace

QString getDescOID(const QString& strOID, const QString& pStrIdioma) {
    const QByteArray wanted = strOID.trimmed().toUtf8();
    // The comparison is exact: "cat", "CAT " and an empty language all select Spanish. An unknown
    // language code is therefore not an error and does not give an empty result.
    const bool catalan = pStrIdioma == QLatin1String("CAT");
    for (const TDescOID& row : arrDescOID)
        if (wanted == row.OID)
            return QString::fromUtf8(catalan ? row.Descripcion_CAT : row.Descripcion_ESP);
    return {};
}

QString getDescOIDCertificate(const QString& strOID) {
    // Paired by position with the string below: the character at index i here is replaced by the
    // one at index i there. Each accented vowel has to be a single precomposed character; written
    // as a letter plus a combining accent it would take two positions and shift all the pairs
    // after it.
    static const QString accented = QStringLiteral("áàéèíìóòúù");
    // Must stay exactly as long as the string above, ten characters each, because the loop takes
    // its bound from that one and indexes both. A vowel added above needs its plain form at the
    // same place here.
    static const QString plain = QStringLiteral("aaeeiioouu");
    // Any value other than "CAT" selects Spanish in getDescOID; "ESP" is not tested for there.
    QString text = getDescOID(strOID, QStringLiteral("ESP"));
    for (qsizetype i = 0; i < accented.size(); ++i) text.replace(accented[i], plain[i]);
    return text;
}

}  // namespace tessaly
