// The stores of whole link lists: every owner keeps its links on its node
// as one sub-item per link, all with one name ("Parameter"), in list order.
//
// The list stores (one per kind of link):
//   StoreMultiParameterLinks  a macro control's links: a new link carries
//                             bank data (129 positions at 0.5, Interpolate
//                             on) and each link goes through the macro
//                             control's per-link store (ZLinkBankStore)
//   StoreModulatorLinks       a modulator's links: plain links, each through
//                             ZParameterLink::StoreWithValueBackup
//   Saving appends one new sub-item per link (sub-items already there are
//   neither reused nor removed) and stores the link in it. Loading deletes
//   the list first when clear is set, then makes one link for linkOwner
//   per sub-item with the name (case ignored), in document order, reads it
//   and appends it. An error passes to the caller; the links read before
//   it stay, the one being read is dropped.
//
// The owners' list operations (a macro control's and a modulator's
// StoreLinkList): saving runs the list store without a lock; loading takes
// the group's lock, deletes every link, runs the list store, attaches the
// new links to the group (also when the list store raised; the error then
// passes on) and releases the lock. A node without "Parameter" items
// therefore loads an empty list.
//   StoreMultiParameterLinkList(context, group, banks)
//   StoreModulatorLinkList(context, group)
//
// A modulator's whole link state (its StoreLinks):
//   StoreModulatorEnabledAndLinks  "Enabled" (the switch's byte: 1 when
//                             on; missing: off, set without notification),
//                             then StoreModulatorLinkList on the same node
//
// User-interface thread; loading under the plug-in's locks.
#pragma once

#include "params/multi/ZParameterGroup.h"

class ZAudioPluginBase;
class ZString;
class ZSwitchParameter;

// What the list store asks of a macro control: the store of one of its
// links with the link's bank data (which the macro control's mode decides).
class ZLinkBankStore {
 public:
  virtual void StoreBanks(ZParameterLink& link, const ZStoreContext& context) = 0;

 protected:
  ZLinkBankStore() = default;
  ~ZLinkBankStore() = default;
};

void StoreMultiParameterLinks(const ZStoreContext& context, ZParameterLinkList& links, const ZString& itemName,
                              bool clear, ZAudioPluginBase& linkOwner, ZLinkBankStore& multiParameter);
void StoreModulatorLinks(const ZStoreContext& context, ZParameterLinkList& links, const ZString& itemName, bool clear,
                         ZAudioPluginBase& linkOwner);

void StoreMultiParameterLinkList(const ZStoreContext& context, ZParameterGroup& group, ZLinkBankStore& banks);
void StoreModulatorLinkList(const ZStoreContext& context, ZParameterGroup& group);
void StoreModulatorEnabledAndLinks(const ZStoreContext& context, ZParameterGroup& group, ZSwitchParameter& enabled);
