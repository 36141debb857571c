// The sub-objects the product's plug-ins make through the plug-in object's
// factory: the multiparameters (macro controls), each told its position.
// Modulators, MIDI controllers and the rest come with their own
// subsystems; until then the factory makes none of them.
//
// InstallProductSubObjects sets the process-wide factory; the product's
// constructor calls it, so every plug-in made after it gets the product's.
#pragma once

void InstallProductSubObjects();
