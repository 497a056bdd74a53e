/*
 * Takes a share request through the log, the record, the clipboard and the notice in that order,
 * returning at the first step that fails.
 */
#include "platform/core/share.h"

#include <memory>

#include "platform/core/log.h"
#include "platform/core/notice.h"
#include "platform/core/world.h"

namespace mw {

Sharing& Sharing::of(World& world) {
  if (auto* s = world.service<Sharing>()) return *s;
  return world.add_service(std::make_shared<Sharing>());
}

Status share(World& world, ShareIntent intent) {
  Sharing& sharing = Sharing::of(world);
  log::info("share", intent.action + " " + intent.type + " \"" + intent.subject + "\": " + intent.text);
  // Copied rather than moved, since the text is still needed for the clipboard below.
  sharing.intents_.push_back(intent);
  if (!sharing.clipboard_) {
    log::warn("share", "no clipboard here; the message was not copied");
    return Error{"no clipboard to copy the message to"};
  }
  if (auto st = sharing.clipboard_->set_text(intent.text); !st) {
    log::warn("share", "cannot copy the message: " + st.error());
    return st;
  }
  // Reached only after a successful copy.
  Notice::of(world).show(Sharing::kCopiedNotice, world.time().realtime_since_startup);
  return {};
}

}  // namespace mw
