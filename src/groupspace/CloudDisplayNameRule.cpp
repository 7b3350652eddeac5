/*
 * Chooses the name to show for a group member from a memo, a nickname, an address book name and
 * the account. A CloudDisplayNameRuleContext first fills in the address book name and then lets
 * its rule pick. The block form does this on a serial queue and hands the result back on the main
 * queue.
 */
#include "groupspace/CloudDisplayNameRule.h"

#include "contacts/AddressBookManager.h"
#include "platform/foundation/dispatch.h"
#include "storage/Util.h"

namespace {

// An empty text counts as missing, so the rules move on to the next candidate.
bool known(const std::optional<std::string>& text) { return text && !text->empty(); }

// Lookups run in order on a thread of their own: one waiting for the address book's access prompt
// holds no thread of the shared pool, which answers the prompt and serves every other worker.
const std::shared_ptr<platform::DispatchQueue>& lookupQueue() {
    // Allocated once and never freed, so the queue stays usable while other static objects are
    // destroyed at exit.
    static const auto* queue = new std::shared_ptr<platform::DispatchQueue>(
        platform::DispatchQueue::serial("CloudDisplayNameRule.lookup"));
    return *queue;
}

}  // namespace

std::optional<std::string> GroupSpaceNameCardRule::applyParam(const CloudDisplayNameParam& param) const {
    for (const auto* field : {&param.memo, &param.nickName, &param.contactName, &param.userAccount})
        if (known(*field)) return *field;
    // Reached when no field has text; the result is then an empty account or no value.
    return param.userAccount;
}

// Always gives a text. The address book name goes before the nickname here, the reverse of
// GroupSpaceNameCardRule.
std::optional<std::string> GroupSpaceEditMemoRule::applyParam(const CloudDisplayNameParam& param) const {
    if (known(param.memo)) return "我是:" + *param.memo;
    if (known(param.contactName)) return param.contactName;
    if (known(param.nickName)) return param.nickName;
    return std::string("请输入成员名称");
}

std::optional<std::string> GroupSpaceCreatorRule::applyParam(const CloudDisplayNameParam& param) const {
    if (known(param.nickName)) return param.nickName;
    return param.userAccount;
}

// Overwrites the caller's contactName when the account is known. Without a rule the result is
// empty.
std::optional<std::string> CloudDisplayNameRuleContext::applyParam(CloudDisplayNameParam& param) const {
    if (known(param.userAccount))
        param.contactName = AddressBookManager::nameForContactWithPhoneNumber(Util::getAccountPreStr(*param.userAccount));
    return rule ? rule->applyParam(param) : std::nullopt;
}

std::optional<std::string> CloudDisplayNameRuleContext::applyParam(const CloudDisplayNameParam& param) const {
    CloudDisplayNameParam filled = param;
    // `filled` isn't const, so this calls the overload above and not itself.
    return applyParam(filled);
}

void CloudDisplayNameRuleContext::applyParamResultBlock(CloudDisplayNameParam param,
                                                        std::function<void(std::optional<std::string>)> block) const {
    // A new context sharing the rule, so the caller's may be destroyed before the lookup runs.
    auto self = std::make_shared<CloudDisplayNameRuleContext>(rule);
    lookupQueue()->async([self, param = std::move(param), block = std::move(block)]() mutable {
        auto name = self->applyParam(param);
        platform::DispatchQueue::main()->async([name = std::move(name), block] {
            if (block) block(name);
        });
    });
}

// Returns once the lookups queued earlier have finished; their blocks may still be waiting on the
// main queue. Calling it from the lookup queue would deadlock.
void CloudDisplayNameRuleContext::waitForLookups() { lookupQueue()->sync([] {}); }
