// The sub-objects the product's plug-ins make through the plug-in object's
// factory: the multiparameters (macro controls), each told its position;
// modulators are handed to the modulators' factory. Every other kind (MIDI
// and note controllers, the arpeggiator, the parameter lock) is answered
// with none, so a product plug-in has none of them.
//
// InstallProductSubObjects sets the process-wide factory, once per process;
// the product's constructor calls it, so every plug-in made after the
// first product gets the product's sub-objects.
#pragma once

void InstallProductSubObjects();
