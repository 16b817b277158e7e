#pragma once
// The editor's own controls: the waveform picture, which paints the waveform's image with the marker
// lines over it and hands its mouse events to the window, and the clickable play and stop images.

#include <QLabel>
#include <QWidget>

class FrmStart;

class VueFormeOnde : public QWidget {
    Q_OBJECT
public:
    explicit VueFormeOnde(FrmStart& fenetre);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FrmStart& fenetre_;
};

class ImageBouton : public QLabel {
    Q_OBJECT
public:
    // jaune: the lit stop image; otherwise the grey play image.
    ImageBouton(bool jaune, QWidget* parent);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Mouse buttons and shift bits of a Qt event, as the editor's handlers take them.
int BoutonsSouris(Qt::MouseButtons boutons);
int EtatShiftSouris(Qt::KeyboardModifiers modificateurs);
