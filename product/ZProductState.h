// The product's own state: what a host chunk or a preset holds of it. The
// graph and the macro controls' settings always come from the embedded
// graph; a state carries only these keys, in this order:
//
//   "Bypass"            8-bit, written when on (in a host's save, a
//                       host value on its way to the switch: SavedIsOn)
//   "Oversampling"      the choice v (factor 2^v), written when not 0; a
//                       loaded choice is clamped to the choice's range
//   "AB"                8-bit 1 when slot B is active
//   "EditorSize2"       "width,height" while the editor is resizable; read
//                       with ',' or ';' between the numbers, and only when
//                       both numbers are there
//   "PresetFolderA/B", "PresetNameA/B" + suffix  per preset ID (the suffix
//                       is empty for the first, else the ID); the folder
//                       keys only while "presetfolders" is on; written when
//                       not empty; read with U+FFFD for what the writer
//                       could not write back (lone surrogates, the raw-byte
//                       range), so a loaded name saves unchanged
//   a sub-item per "storemodule" entry  the module's own store (entries
//                       kept out of presets are skipped for presets)
//   "a", "b"            the slots' values, little-endian doubles
//
// A save first captures the macro values into the active slot; a load
// recalls the active slot at the end. A ZException from any step reaches
// the caller (the chunk call fails the save or refuses the load); only a
// store that ran to its end marks the slots initialised.
//
//   StoreABSlotValues   one slot's array on the sub-item name. A read takes
//                       at most the array's size; entries not read, and
//                       entries that are no finite number, take the macro
//                       control's current value
//   StoreABSlot         the public macro controls' current values (their
//                       SavedValue: in a host's save, a host value still on
//                       its way) into the active slot (and into the other
//                       while the slots are not initialised)
//   NewestMacroValues   each public macro control's newest value (a host
//                       value still on its way to its row included: the
//                       host's face's, then the mailbox's), as a
//                       list for a ZSavedValues scope: StoreABSlot inside
//                       it keeps those in the slot (the A/B switch, the
//                       copy). Takes the table's lock.
//   RecallABSlot        the active slot's values into the storable public
//                       macro controls, clamped to their range, applied to
//                       their links (announce: the targets' change
//                       notifications fire)
//   StoreModuleItems    each "storemodule" entry's processor on its
//                       sub-item (appended when missing); in a preset
//                       document, entries kept out of presets are skipped
//   ApplyOversampling   the factor 2^choice, without a new set-up
//   ParseEditorSize     "w,h" or "w;h"; false unless two numbers were read
//
// User-interface thread, inside the plug-in's store (under its locks).
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "params/ZSavedValues.h"

class CustomPlugin;
class ZAudioPlugin;
class ZDataDocument;
struct ZStoreContext;

void StoreProductState(CustomPlugin& plugin, const ZStoreContext& context);

void StoreModuleItems(CustomPlugin& plugin, const ZStoreContext& context);
void StoreABSlotValues(const ZStoreContext& context, const ZString& name, std::vector<double>& slot,
                       const ZAudioPlugin& plugin);
void StoreABSlot(const ZAudioPlugin& plugin, ZDataDocument& document);
std::vector<ZSavedValues::Entry> NewestMacroValues(ZAudioPlugin& plugin, const ZDataDocument& document);
void RecallABSlot(ZAudioPlugin& plugin, const ZDataDocument& document, bool announce);
void ApplyOversampling(ZAudioPlugin& plugin, const ZDataDocument& document);
bool ParseEditorSize(const ZString& text, int32_t& width, int32_t& height);
