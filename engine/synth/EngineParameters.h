#pragma once

#include <atomic>

namespace zr5
{

/** Where the engine reads its inputs: the parameter tree's raw values and three plain values of
    the processor. The engine reads them without locks, once or more per block, and never copies
    them; every pointer must outlive the engine. The fields follow the order in which the
    processor hands them over.
*/
struct EngineParameters
{
    using Value = const std::atomic<float>*;

    Value filterFreq = nullptr;                     // "FILTERFREQ" Hz, 60..18000
    Value filterRes = nullptr;                      // "FILTERRES" 0..1
    Value filterEg = nullptr;                       // "FILTEREG" 0..1
    Value osc1WaveType = nullptr;                   // "OSC1WAVETYPE" choice 0..4
    Value osc2WaveType = nullptr;                   // "OSC2WAVETYPE" choice 0..4
    Value oscMix = nullptr;                         // "OSCMIX" 0..1, 1 = all oscillator 1
    Value feet = nullptr;                           // "FEET" choice 0..3 (32', 16', 8', 4')
    Value feet2 = nullptr;                          // "FEET2" choice 0..3
    Value modDest = nullptr;                        // "MODDEST" 0 filter, 1 oscillator 1
    Value glideMod = nullptr;                       // "GLIDEMOD" 0..1
    Value pitchBend = nullptr;                      // "PITCHBEND" semitones -1..1
    Value lfoFreq = nullptr;                        // "LFOFREQ" Hz 0.3..4
    Value lfoMod = nullptr;                         // "LFOMOD" 0..1
    Value pwmMod = nullptr;                         // "PWMMOD" Hz 0.2..4.5
    Value detuneRange = nullptr;                    // "DETUNERANGE" 0 semitone, 1 octave
    Value detune2 = nullptr;                        // "DETUNE2" semitones -1..1
    Value detune = nullptr;                         // "DETUNE" octaves -1..1
    Value fm = nullptr;                             // "FM" 0..1
    Value snap = nullptr;                           // "SNAP" attack sync 0 off, 1 on
    Value attack = nullptr;                         // "ATTACK" seconds 0.015..3.2
    Value attackSynced = nullptr;                   // "ATTACKS" beat choice 1..10
    const std::atomic<double>* hostTempo = nullptr; // beats per minute, 20..300
    Value decay = nullptr;                          // "DECAY" seconds 0.02..18
    Value sustain = nullptr;                        // "SUSTAIN" 0..1
    Value release = nullptr;                        // "RELEASE" seconds 0.034..10
    Value drive = nullptr;                          // "DRIVE", for the master chain
    Value driveOnOff = nullptr;                     // "DRIVEONOFF", for the master chain
    Value volume = nullptr;                         // "VOLUME", for the master chain
    Value slope = nullptr;                          // "SLOPE" key follow 0 off, 1 on
    Value vcfz = nullptr;                           // "VCFZ", for the ducker
    Value timingz = nullptr;                        // "TIMINGZ", for the ducker
    Value bassBoost = nullptr;                      // "BASSBOOST", for the master chain
    Value highBoost = nullptr;                      // "HIGHBOOST", for the master chain
    Value fxAmount = nullptr;                       // "FXAMNT", for the master chain
    Value convAmount = nullptr;                     // "CONVAMNT", for the master chain
    Value syncLfo = nullptr;                        // "SYNCLFO" 0 free, 1 tempo-synced
    Value xfadeMod = nullptr;                       // "XFADEMOD" 0 off, 1 on
    Value lfoFadeAmount = nullptr;                  // LFO fade in seconds; 0.01 or less is off
    Value chaosAmount = nullptr;                    // chaos 0..1, for the master chain
};

} // namespace zr5
