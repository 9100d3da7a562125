#pragma once

#include "engine/Behaviour.h"

// On the object with the UI event system: scales the touch drag threshold with the screen's
// density, referencePixelDrag pixels at referenceDPI.
class PixelDragThresholdFix final : public Engine::Behaviour {
public:
    explicit PixelDragThresholdFix(int referenceDPI = 100, float referencePixelDrag = 8.0f)
        : referenceDPI_(referenceDPI), referencePixelDrag_(referencePixelDrag) {}

    int referenceDPI() const { return referenceDPI_; }
    float referencePixelDrag() const { return referencePixelDrag_; }

    // referencePixelDrag * dpi / referenceDPI, rounded to the nearest integer, halves to even.
    static int Threshold(float dpi, int referenceDPI, float referencePixelDrag);

protected:
    // Sets the event system's threshold.
    void Awake() override;

private:
    int referenceDPI_;
    float referencePixelDrag_;
};
