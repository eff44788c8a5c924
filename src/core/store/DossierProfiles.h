#pragma once

#include <QString>

namespace tessaly {

class IOperator;
class TDM;
class TableHandle;

// The profile dialog ("Extensión"): the operator picks a listed definition of
// DEFINITIONS and types a value. True on "Aceptar".
class IProfileDialog {
public:
    virtual ~IProfileDialog() = default;
    virtual bool chooseProfile(TableHandle& definitions, QString& oid, QString& valor) = 0;
};

// The current dossier's profiles (the "extensions" the operator may add):
// only listed definitions can be added, changed or removed.
class DossierProfiles {
public:
    DossierProfiles(TDM& tdm, IOperator& op) : m_tdm(tdm), m_operator(op) {}

    // The dossier has a profile named PROFILE.
    bool hasProfile(const QString& profile);
    // The dossier has a CERTINMEDIATO profile.
    bool isCertificadoInmediato();
    // A REAPRE profile: the request is for a software certificate, no device is involved.
    bool GenerateActaSoftware();
    // The profile current in viewperfiles names a listed definition.
    bool ProfileInList();

    bool addProfile(IProfileDialog& dialog);
    bool editProfile(IProfileDialog& dialog);
    bool deleteProfile();

private:
    bool postProfile(TableHandle& profiles);

    TDM& m_tdm;
    IOperator& m_operator;
};

}  // namespace tessaly
