#pragma once

#include <QDialog>

class QCalendarWidget;

namespace tessaly {

class ApplicationContext;
class IOperator;

namespace notices {

// ComprobarAvisos: today's notice, once per its period, in the viewer; silent when there is none or it cannot be read.
void showTodaysNotice(ApplicationContext& context, QWidget* parent);
// "Consultar avisos": the notice of a chosen past day, or "No existen avisos para el ...".
void consult(ApplicationContext& context, IOperator& op, QWidget* parent);

}  // namespace notices

// "Consulta de avisos": a calendar that starts on today and never goes past it.
class NoticeQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit NoticeQueryDialog(QWidget* parent = nullptr);
    QDate chosenDay() const;

private:
    QCalendarWidget* m_calendar;
};

}  // namespace tessaly
