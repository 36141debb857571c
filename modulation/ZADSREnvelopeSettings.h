// The fourteen settings an envelope modulator's envelope is built from.
// Times are in seconds, levels 0..1, shapes are segment curvatures and the
// free tremolo rate is log10 of Hz. A plain record: copied whole between
// the edited and the effective block (a fixed-size copy, fine on the audio
// thread).
#pragma once

struct ZADSREnvelopeSettings {
  double Delay = 0.0;
  double Attack = 0.01;
  double Hold = 0.0;  // the segment after the attack, from 1 to HoldLevel
  double Decay = 0.01;
  double Release = 0.05;
  double TremoloFadeIn = 0.0;
  double Sustain = 0.5;
  double Smoothing = 0.0;  // corner rounding written into the stage points
  double HoldLevel = 1.0;
  double Tremolo = 0.0;      // depth; above 1e-5 the tremolo is on
  double AttackShape = 0.0;  // written negated into the attack points
  double DecayShape = 0.0;
  double ReleaseShape = 0.0;
  double TremoloRate = 0.7781512503836436;  // log10(6): 6 Hz
};
