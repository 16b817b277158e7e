#pragma once
// The please-wait box: a borderless, rounded banner at the top of the screen, kept above every other
// window while the program starts (and during long evaluations), with a line that names the step being
// done. It stays on top without carrying a mark, so stepping the marked windows back around a message
// box leaves it where it is. While it exists it is the box that the site loading hides around the
// base choice.

#include <QWidget>
#include <array>

class QLabel;

class FrmMsg : public QWidget {
    Q_OBJECT
public:
    explicit FrmMsg(QWidget* proprietaire = nullptr);
    ~FrmMsg() override;

    // "Patientez S.V.P." twice: white, and black 45 twips lower and further right for the relief.
    std::array<QLabel*, 2> LabelPatientez{};
    // The step being done, written by the callers ("Init: General", ...).
    QLabel* LabelMsgInit = nullptr;

protected:
    void paintEvent(QPaintEvent* evenement) override;

private:
    void Form_Load();
};
