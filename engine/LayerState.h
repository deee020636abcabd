#pragma once

#include "NoiseDesign.h"

#include <cstdint>

namespace noise {

// Per-render state of one oscillator.
struct OscillatorState {
    double step = 0.0;    // phase advance per output frame, in table entries
    double phase = 0.0;   // 0 <= phase < 441
    double volume = 0.0;  // volume / 100
    const std::int16_t* table = nullptr;
    bool reverse = false;
    int kind = 0;         // 0 wave table, 1 random interpolated, 2 random held
    int randomStart = 0;
    int randomDelta = 0;
    int randomIndex = 0;
};

// Per-render state of one layer: gains, envelope progress and the three oscillators.
struct LayerState {
    struct Point {
        int length = 0;      // frames
        double level = 0.0;  // 0..1
    };

    bool enabled = false;
    double gain[2] = {0.0, 0.0};
    int envelopeIndex = 0;
    double envelopeStart = 0.0;
    double envelopeDelta = 0.0;
    int envelopeElapsed = 0;
    int pointCount = 0;
    Point points[kMaxEnvelopePoints];
    OscillatorState main;
    OscillatorState fm;
    OscillatorState volume;

    // Sets up the state of a clamped layer for a render at the given rate.
    void Prepare(const NoiseLayer& layer, int samplesPerSecond,
                 const std::int16_t* const* tables, const std::int16_t* randomTable);

    // Envelope level of the current frame.
    double Envelope() const {
        if (envelopeIndex < pointCount) {
            return envelopeStart +
                   envelopeElapsed * envelopeDelta / points[envelopeIndex].length;
        }
        return envelopeStart;
    }

    // Moves the envelope on by one frame.
    void AdvanceEnvelope() {
        if (envelopeIndex < pointCount) {
            ++envelopeElapsed;
            if (envelopeElapsed == points[envelopeIndex].length) {
                envelopeElapsed = 0;
                envelopeStart = points[envelopeIndex].level;
                ++envelopeIndex;
                envelopeDelta = 0.0;
                SkipEmptySegments();
            }
        }
    }

private:
    // Jumps over points of length 0, taking their level at once.
    void SkipEmptySegments() {
        while (envelopeIndex < pointCount) {
            envelopeDelta = points[envelopeIndex].level - envelopeStart;
            if (points[envelopeIndex].length != 0) break;
            envelopeStart = points[envelopeIndex].level;
            ++envelopeIndex;
        }
    }
};

}  // namespace noise
