#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tessaly {

// Addresses of the authority's services for the country of operation.
struct TURLAddresses {
    QString update_mono;
    QString update_multi;
    QString update_ar;
    QString Contrato;
    QString nif_contrato;
    QString BBDD_VELOR;
    QString nuevo_AR;
    QString pet_curso;
    QString Host;
    QString update_hash;
    QString update_hash_nuevo;
    QString url_avisos;
    QString url_correo;
    QString manual;
    QStringList documentos;
    QString info_update;
    QString webservice_init;
    QString webservice_facturacion;
    QString webservice_nuevapeticion;
    QString CheckWS2SendMail;
    QString WS2SendMail;

    // name=value pairs in the record's order; documentos as "documentos1" ...
    QList<QPair<QString, QString>> fields() const;
};

// Certificate types this workstation may offer.
struct TTiposCertificados {
    bool Clase2PerFisica = false;
    bool Clase2PerJuridica = false;
    bool CertificadoREA = false;
    bool CertificadoInmediato = false;
    bool CertEmpleadoPublico = false;
    bool CertOrganoAdministrativo = false;
    bool CertColegiado = false;
    bool CertRDE = false;
    bool CertEntidadSinPJ = false;
    bool CertARPF = false;
    bool CertARPJ = false;
    bool CertApliCodigoCifradoPF = false;
    bool CertApliCodigoCifradoPJ = false;
    bool CertSSL = false;

    QList<QPair<QString, bool>> fields() const;
};

// Properties handed to the signing side.
struct TConfigExtendedAndService {
    QString ExtendedPropertiesCountry;
    QString ServicePropertiesPkcs10;
    QString ServicePropertiesPkcs7;
    QString ServicePropertiesOcsp;
    QString ServicePropertiesTimeStamp;

    QList<QPair<QString, QString>> fields() const;
};

// Card-payment gateway. strClave is the gateway's secret: never show or trace it.
struct TConexionPago {
    QString strCodigoComercio;
    QString strMoneda;
    QString strTipo;
    QString strURLComercio;
    QString strClave;
    QString strTitular;
    QString strNombreComercio;
    QString strFirma;
    QString strImporte;
    QString strTerminal;
    QString strProducto;
    QString strPedido;
    QString strURLPago;
    QString strPrecioFisico;
    QString strPrecioJuridico;
    QString strAR;
    QString strCodigoTitular;
};

// Everything URLManager.xml gives for one country.
struct TServiceSettings {
    TURLAddresses si_URL;
    TTiposCertificados TiposCertificados;
    bool PuedecertificadoARNivel2Ecuador = false;
    TConfigExtendedAndService ConfigExtendedAndService;
    TConexionPago regConexionPago;
    // PasswordsSistema.si_PassEncripEnvioDatos
    QString passEncripEnvioDatos;
};

}  // namespace tessaly
