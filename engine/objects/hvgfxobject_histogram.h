#ifndef HVGFXOBJECT_HISTOGRAM_H
#define HVGFXOBJECT_HISTOGRAM_H

#include "gfxhistogram.h"
#include "hvgfxobject.h"

class QTimer;

// A line chart, 240 x 120 with grid and axes when created. The design object never holds
// samples; its simulation clone feeds itself one demonstration sample per trace every second.
class HVGfxObject_Histogram : public HVGfxObject
{
    Q_OBJECT

public:
    HVGfxObject_Histogram(QObject *parent, ObjId_t id);
    ~HVGfxObject_Histogram() override;

    HVGfxObject *clone() override;
    // Takes the size from the props, derives the ring's capacity, reallocates the buffer and
    // the ring where their sizes changed (a new ring starts empty) and renders with layout.
    void rebuildBuffer() override;

    HistogramProps props;
    HistogramState state;
    // Runs only in a simulation clone.
    QTimer *demoTimer = nullptr;
    uint32_t demoTicks = 0;

public slots:
    // Adds one sample per trace from a sine, a sawtooth and a triangle repeating every 40 ticks,
    // and redraws.
    void makeDemoTraces();
};

#endif
