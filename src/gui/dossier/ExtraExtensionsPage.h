#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QTableWidget;

namespace tessaly {

class IOperator;
class TDM;

// "Ext. Extra": the dossier's extra extensions (its profiles) with their
// values. Only those of a listed definition can be added, changed or removed;
// the others are shown as they came.
class ExtraExtensionsPage : public QWidget {
    Q_OBJECT
public:
    ExtraExtensionsPage(TDM& tdm, IOperator& op, QWidget* parent = nullptr);

    void load();
    // A completed dossier's extensions are shown, not changed.
    void setEditable(bool editable);

private:
    // Stands the profiles' view on the row chosen in the list; false when none is.
    bool standOnChosen();
    void runAndReload(const std::function<void()>& work);

    TDM& m_tdm;
    IOperator& m_operator;
    QTableWidget* m_profiles;
    QList<QPushButton*> m_changers;
};

}  // namespace tessaly
