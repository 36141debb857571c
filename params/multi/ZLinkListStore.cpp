/*
 * Saves and loads lists of parameter links, one sub-item per link. Both directions run through
 * StoreLinkItems, which gets the kind of link and its way of storing as callables. For lists owned
 * by a group, StoreOwnedLinkList wraps this with the lock, the clearing and the attaching that a
 * load needs.
 */
#include "params/multi/ZLinkListStore.h"

#include "params/ZSwitchParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

const ZHashedName kEnabled("Enabled");
const char* const kLinkItem = "Parameter";

// makeLink() gives a new link, storeLink(link, context) stores one.
template <typename MakeLink, typename StoreLink>
void StoreLinkItems(const ZStoreContext& context, ZParameterLinkList& links, const ZString& itemName, bool clear,
                    MakeLink&& makeLink, StoreLink&& storeLink) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // Sub-items are appended in list order, and loading pushes them back in the order the iterator
    // meets them.
    for (const auto& link : links) storeLink(*link, context.Nested(node.AppendSubItem(itemName)));
    return;
  }
  // Without clear, loaded links are added behind those already in the list.
  if (clear) {
    links.clear();
    links.shrink_to_fit();
  }
  ZSubItemIterator items;
  items.Start(node, itemName);
  while (items.Next()) {
    // The link joins the list only once it is read, so an exception drops this one and keeps those
    // before it.
    std::unique_ptr<ZParameterLink> link = makeLink();
    storeLink(*link, context.Nested(items.Current()));
    links.push_back(std::move(link));
  }
}

// The owners' load path: the whole list replaced under the group's lock.
template <typename ListStore>
void StoreOwnedLinkList(const ZStoreContext& context, ZParameterGroup& group, ListStore&& listStore) {
  // Only loading replaces the list, so saving skips the lock and the attaching.
  if (context.IsSaving()) {
    listStore();
    return;
  }
  // Held until the function ends, through clearing, reading and attaching, and released on an
  // exception too.
  ZLockRefGuard lock(group.GroupLock());
  group.Links().clear();
  group.Links().shrink_to_fit();
  try {
    listStore();
  } catch (...) {
    // The links read before the error are the group's as much as a whole
    // list would be.
    group.AttachLinks();
    throw;
  }
  group.AttachLinks();
}

}  // namespace

void StoreMultiParameterLinks(const ZStoreContext& context, ZParameterLinkList& links, const ZString& itemName,
                              bool clear, ZAudioPluginBase& linkOwner, ZLinkBankStore& multiParameter) {
  StoreLinkItems(
      context, links, itemName, clear,
      [&linkOwner] {
        auto link = std::make_unique<ZParameterLink>(&linkOwner);
        // The banks are created before StoreBanks receives the link, when loading as when saving.
        link->Banks = std::make_unique<ZLinkBanks>();
        return link;
      },
      [&multiParameter](ZParameterLink& link, const ZStoreContext& item) { multiParameter.StoreBanks(link, item); });
}

void StoreModulatorLinks(const ZStoreContext& context, ZParameterLinkList& links, const ZString& itemName, bool clear,
                         ZAudioPluginBase& linkOwner) {
  StoreLinkItems(
      context, links, itemName, clear, [&linkOwner] { return std::make_unique<ZParameterLink>(&linkOwner); },
      [](ZParameterLink& link, const ZStoreContext& item) { link.StoreWithValueBackup(item); });
}

void StoreMultiParameterLinkList(const ZStoreContext& context, ZParameterGroup& group, ZLinkBankStore& banks) {
  StoreOwnedLinkList(context, group, [&] {
    // Passes false for clear because StoreOwnedLinkList has already emptied the list for a load.
    StoreMultiParameterLinks(context, group.Links(), ZString(kLinkItem), false, group.Plugin(), banks);
  });
}

void StoreModulatorLinkList(const ZStoreContext& context, ZParameterGroup& group) {
  StoreOwnedLinkList(context, group,
                     [&] { StoreModulatorLinks(context, group.Links(), ZString(kLinkItem), false, group.Plugin()); });
}

// The switch is stored outside the group's lock, which the link list takes for itself when
// loading.
void StoreModulatorEnabledAndLinks(const ZStoreContext& context, ZParameterGroup& group, ZSwitchParameter& enabled) {
  StoreBool(context, kEnabled, enabled.ValueByte(), false);
  StoreModulatorLinkList(context, group);
}
