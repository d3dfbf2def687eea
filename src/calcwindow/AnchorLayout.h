#pragma once
// Keeps child widgets placed as designed when their container is resized:
// each child is anchored to some of the container's edges and keeps its
// distance to those; a child anchored to two opposite edges stretches.

#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace gasflow::calcwindow {

class AnchorLayout : public QObject {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    // `designSize`: the container's size for which the children's present
    // geometries were designed.
    AnchorLayout(QWidget* container, QSize designSize);

    // Anchors `child` (a child of the container, already at its designed
    // geometry) to the edges in `edges`, a combination of Edge values.
    void Anchor(QWidget* child, int edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored {
        QWidget* child;
        QRect designed;
        int edges;
    };
    void Place(QSize size);

    QWidget* container_;
    QSize designSize_;
    std::vector<Anchored> anchored_;
};

} // namespace gasflow::calcwindow
