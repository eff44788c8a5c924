#pragma once

#include "core/app/CountryChoice.h"

#include <QDialog>

class QComboBox;

namespace tessaly {

// "Selección del País.": the operator picks the authority that will issue the
// certificates. What "Aceptar" does is the core's CountryChoice.
class CountryDialog : public QDialog {
    Q_OBJECT
public:
    CountryDialog(CountryChoice& choice, QWidget* parent = nullptr);

    QComboBox* countryList() const { return m_list; }

private:
    void onAccept();

    CountryChoice& m_choice;
    QComboBox* m_list;
};

// Shows the dialog modally for the start-up sequence.
class CountryDialogLauncher : public ICountryDialog {
public:
    bool chooseCountry(CountryChoice& choice) override;
};

}  // namespace tessaly
