#pragma once

#include "core/capture/FingerprintReader.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tessaly {

class CaptureRecorder;
class IOperator;

// "Captura de huella dactilar": the person's identity number, hand and finger,
// then the reading with its quality (a bar and the status), and "Guardar" for
// a good one, which signs and records the print.
class TfHuellaCapture : public QDialog {
    Q_OBJECT
public:
    using Read = std::function<TFingerprintReading()>;

    TfHuellaCapture(CaptureRecorder& captures, IOperator& op, const QString& isoCountry, QString identity,
                    QWidget* parent = nullptr);

    // Where readings come from (the reader through libfprint by default).
    void setReader(Read read) { m_read = std::move(read); }
    // The button's step: 1 "Capturar Huella", 2 "Guardar", 3 "Capturar de Nuevo"; 0 while a reading is under way.
    int step() const { return m_step; }

private:
    void press();
    void capture();
    void save();
    void setStep(int step);
    void setStatus(const QString& text, bool alarm);

    CaptureRecorder& m_captures;
    IOperator& m_operator;
    Read m_read;
    int m_step = 1;
    QImage m_print;

    QTabWidget* m_tabs;
    QLineEdit* m_identity;
    QComboBox* m_hand;
    QComboBox* m_finger;
    QLabel* m_panel;
    QLabel* m_status;
    QProgressBar* m_quality;
    QPushButton* m_button;
};

}  // namespace tessaly
