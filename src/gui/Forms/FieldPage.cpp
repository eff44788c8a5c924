#include "gui/Forms/FieldPage.h"

#include "core/Forms/DossierSnapshot.h"
#include "core/shared/IOperator.h"
#include "core/store/DossierViews.h"
#include "core/store/DossierWindowState.h"
#include "core/store/TDM.h"
#include "gui/Forms/FieldInputFilter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tessaly {

FieldPage::FieldPage(TDossierPage page, const QString& name, TDM& tdm, IOperator& op, QString isoCountry,
                     QWidget* parent)
    : QWidget(parent), m_tdm(tdm), m_isoCountry(std::move(isoCountry)) {
    setObjectName(name);
    auto* form = new QFormLayout(this);
    m_form = form;
    if (page == tbsTitularFisica || page == tbsTitularJuridica) {
        m_profiles = new QLabel(this);
        m_profiles->setObjectName(QStringLiteral("lblPerfiles"));
        QFont bold = m_profiles->font();
        bold.setBold(true);
        m_profiles->setFont(bold);
        m_profiles->setWordWrap(true);
        form->addRow(m_profiles);
    }
    for (const QString& note : pageNotes(page)) {
        auto* label = new QLabel(note, this);
        label->setObjectName(QStringLiteral("lblNota"));
        label->setEnabled(false);
        form->addRow(label);
    }
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const TPageField& field : pageFields(page)) {
        Editor editor{field, nullptr, nullptr, nullptr, QString()};
        QWidget* widget = nullptr;
        if (field.kind == TFieldKind::DocumentType) {
            editor.choice = new QComboBox(this);
            for (const QString& text : documentTypeTexts()) editor.choice->addItem(text, text);
            widget = editor.choice;
            // Only the operator's own choice reminds: loading a dossier does not.
            if (remindsOfDocumentType(field))
                connect(editor.choice, &QComboBox::activated, this, [&op, choice = editor.choice] {
                    const QString reminder = documentTypeReminder(choice->currentText());
                    if (!reminder.isEmpty()) op.ShowMessageOK(QStringLiteral("Tessaly"), reminder);
                });
        } else if (field.kind == TFieldKind::Country) {
            editor.choice = new QComboBox(this);
            editor.choice->addItem(QString(), QString());
            TableHandle& countries = tdm.view(View::tlbCountry);
            if (!countries.isOpen()) countries.open();
            countries.forEachRow({QStringLiteral("iso"), QStringLiteral("Country")}, [&editor](const ListedRow& row) {
                editor.choice->addItem(row.text(QStringLiteral("Country")), row.text(QStringLiteral("iso")).trimmed());
                return true;
            });
            widget = editor.choice;
        } else {
            editor.line = new QLineEdit(this);
            new FieldInputFilter(editor.line, fieldInput(field.table, field.field), m_isoCountry, op);
            widget = editor.line;
        }
        widget->setObjectName(field.field);
        editor.widget = widget;
        auto* label = new QLabel(field.labelIn(m_isoCountry), this);
        label->setBuddy(widget);
        form->addRow(label, widget);
        m_editors.append(editor);
    }
}

QString FieldPage::currentText(const Editor& editor) const {
    return editor.line ? editor.line->text() : editor.choice->currentData().toString();
}

void FieldPage::load() {
    const QString type = m_tdm.ViewMain().text(QStringLiteral("TipoCert")).trimmed();
    if (m_profiles) {
        const TProfilesCaption caption = profilesCaption(m_tdm);
        m_profiles->setText(caption.text);
        m_profiles->setToolTip(caption.hint);
    }
    for (Editor& editor : m_editors) {
        m_form->setRowVisible(editor.widget, editor.field.shownFor(type, m_isoCountry));
        editor.loaded = m_tdm.fieldValue(editor.field.table, editor.field.field).toString();
        if (editor.line) {
            editor.line->setText(editor.loaded);
        } else {
            // A stored value outside the list shows the first entry, as the window always did.
            int index = 0;
            for (int i = 0; i < editor.choice->count(); ++i)
                if (editor.choice->itemData(i).toString().compare(editor.loaded.trimmed(), Qt::CaseInsensitive) == 0)
                    index = i;
            editor.choice->setCurrentIndex(index);
            editor.loaded = currentText(editor).compare(editor.loaded.trimmed(), Qt::CaseInsensitive) == 0
                                ? currentText(editor)
                                : QString();
        }
    }
}

void FieldPage::commit() {
    for (Editor& editor : m_editors) {
        const QString text = currentText(editor);
        if (text == editor.loaded) continue;
        m_tdm.setField(editor.field.table, editor.field.field, text);
        if (!editor.field.includeFlag.isEmpty())
            m_tdm.setField(editor.field.includeTable, editor.field.includeFlag, !text.trimmed().isEmpty());
        editor.loaded = text;
    }
}

void FieldPage::setEditable(bool editable) {
    for (const Editor& editor : m_editors) {
        if (editor.line) editor.line->setReadOnly(!editable);
        if (editor.choice) editor.choice->setEnabled(editable);
    }
}

}  // namespace tessaly
