#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tessaly {

class IOperator;
class StartupSequence;

struct TCountryEntry {
    QString name;
    // The time zone the entry expects, as "+1" or "-5".
    QString zone;
    QString code;
};

// The entries of the country dialog, in their order.
const QList<TCountryEntry>& countryEntries();
// The computer's standard time zone in whole hours, "+" east of UTC and "-"
// otherwise (so UTC itself is "-0").
QString computerTimeZone();

// What the country dialog does when the operator presses "Aceptar": warn about
// a time zone that does not fit, store the choice and check it. The dialog
// itself only shows the list.
class CountryChoice {
public:
    using ZoneSource = std::function<QString()>;

    CountryChoice(StartupSequence& startup, IOperator& op, ZoneSource zone = computerTimeZone);

    // The entry the list opens on.
    int initialIndex() const;
    // True when the dialog may close with OK.
    bool accept(int index);

private:
    StartupSequence& m_startup;
    IOperator& m_operator;
    ZoneSource m_zone;
};

// The country dialog: the GUI shows a list and calls CountryChoice::accept;
// answers whether it closed with OK.
class ICountryDialog {
public:
    virtual ~ICountryDialog() = default;
    virtual bool chooseCountry(CountryChoice& choice) = 0;
};

}  // namespace tessaly
