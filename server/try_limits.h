// Wrong tries counted by key (an account at one address, a client address, an account from
// anywhere): the last of a rule's free tries makes a key wait before its next one, first `firstWait`
// seconds, doubling with each wrong try after that, never longer than `longestWait`; a key with no
// wrong try for `longestWait` seconds after its wait starts over. A key is dropped once its time has
// passed, and at most `maxKeys` are held: past that, those closest to being dropped go first. Every
// key that changed is noted for the caller to keep (takeChanges). Not thread-safe: callers hold their
// own lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace emu {

class TryLimits {
public:
    struct Rule {
        std::int64_t free;
        std::int64_t firstWait;
        std::int64_t longestWait;
    };

    // What is counted of one key.
    struct Tries {
        std::int64_t count = 0;
        std::int64_t last = 0;
        std::int64_t until = 0;
        std::int64_t forgetAfter = 0;
    };
    // A key whose tries changed, and what they are now; none: forgotten.
    struct Change {
        std::string key;
        std::optional<Tries> tries;
    };

    // `longestWait` and `longestKept` bound what restore() takes back.
    TryLimits(std::size_t maxKeys, std::int64_t longestWait, std::int64_t longestKept)
        : maxKeys_(maxKeys), longestWait_(longestWait), longestKept_(longestKept) {}

    // The seconds until the key may try again; 0: now.
    std::int64_t wait(const std::string& key, std::int64_t now) const {
        const auto it = tries_.find(key);
        return it == tries_.end() ? 0 : std::max<std::int64_t>(0, it->second.until - now);
    }
    // The longest wait of the keys; 0: none waits.
    std::int64_t wait(std::initializer_list<std::string> keys, std::int64_t now) const {
        std::int64_t longest = 0;
        for (const std::string& key : keys) longest = std::max(longest, wait(key, now));
        return longest;
    }
    // The wrong tries the key still counts.
    std::int64_t count(const std::string& key, std::int64_t now) const {
        const auto it = tries_.find(key);
        return it == tries_.end() || expiry(it->second) <= now ? 0 : it->second.count;
    }
    bool holds(const std::string& key, std::int64_t now) const {
        const auto it = tries_.find(key);
        return it != tries_.end() && expiry(it->second) > now;
    }

    void countWrong(const std::string& key, const Rule& rule, std::int64_t now) {
        dropPassed(now);
        const auto it = tries_.find(key);
        Tries t = it == tries_.end() ? Tries{} : it->second;
        if (t.count > 0 && now - std::max(t.last, t.until) >= rule.longestWait) t = {};
        ++t.count;
        t.last = now;
        t.forgetAfter = rule.longestWait;
        if (t.count >= rule.free) {
            const std::int64_t doublings = std::min<std::int64_t>(t.count - rule.free, 30);
            t.until = now + std::min(rule.longestWait, rule.firstWait << doublings);
        }
        put(key, t);
    }
    // Keeps the key, with no wrong try, for `keptFor` seconds from now.
    void note(const std::string& key, std::int64_t keptFor, std::int64_t now) {
        dropPassed(now);
        put(key, Tries{0, now, 0, keptFor});
    }

    void forget(const std::string& key) {
        const auto it = tries_.find(key);
        if (it != tries_.end()) erase(it);
    }
    void clear() {
        while (!tries_.empty()) erase(tries_.begin());
    }
    std::size_t size() const { return tries_.size(); }

    // Takes back what an earlier run kept, bounded by the rules: a wait no longer than the longest
    // wait from now, kept no longer than the longest time a key is kept.
    void restore(const std::string& key, Tries tries, std::int64_t now) {
        tries.count = std::clamp<std::int64_t>(tries.count, 0, 1 << 20);
        tries.last = std::min(tries.last, now);
        tries.forgetAfter = std::clamp<std::int64_t>(tries.forgetAfter, 0, longestKept_);
        tries.until = std::min(tries.until, now + std::min(longestWait_, tries.forgetAfter));
        put(key, tries, false);  // what was read back needs no writing
        if (expiry(tries) <= now) forget(key);
    }

    // The keys that changed since the last call.
    std::vector<Change> takeChanges() { return std::exchange(changes_, {}); }

private:
    static std::int64_t expiry(const Tries& t) {
        const std::int64_t from = std::max(t.last, t.until);
        return from > std::numeric_limits<std::int64_t>::max() - t.forgetAfter ? std::numeric_limits<std::int64_t>::max()
                                                                               : from + t.forgetAfter;
    }
    void put(const std::string& key, const Tries& t, bool changed = true) {
        const auto it = tries_.find(key);
        if (it != tries_.end()) {
            byExpiry_.erase({expiry(it->second), key});
            it->second = t;
        } else {
            tries_.emplace(key, t);
        }
        byExpiry_.insert({expiry(t), key});
        if (changed) changes_.push_back({key, t});
        while (tries_.size() > maxKeys_) {
            auto victim = byExpiry_.begin();
            if (victim->second == key) ++victim;
            erase(tries_.find(victim->second));
        }
    }
    void erase(std::map<std::string, Tries>::iterator it) {
        byExpiry_.erase({expiry(it->second), it->first});
        changes_.push_back({it->first, std::nullopt});
        tries_.erase(it);
    }
    void dropPassed(std::int64_t now) {
        while (!byExpiry_.empty() && byExpiry_.begin()->first <= now) erase(tries_.find(byExpiry_.begin()->second));
    }

    std::size_t maxKeys_;
    std::int64_t longestWait_;
    std::int64_t longestKept_;
    std::map<std::string, Tries> tries_;
    std::set<std::pair<std::int64_t, std::string>> byExpiry_;
    std::vector<Change> changes_;
};

// Wrong passwords of sign-ins. An account at one address has 5 free tries, then waits 30 s, doubling
// with each wrong try, at most 15 minutes; an address has 20 over all accounts, then waits the same.
// No count makes an account wait everywhere: once an account had 10 wrong passwords from anywhere
// within 15 minutes, it is busy, and each address that is not one it signed in from before has one
// free try at it (then the waits above). So strangers, whatever their number, never make the owner
// wait, and renew only their own waits. A right password clears its account's count at that address
// and keeps the address as the account's own for 30 days. At most 20,000 keys are held. Not
// thread-safe.
class PasswordTries {
public:
    static constexpr TryLimits::Rule kAtAddress{5, 30, 900};
    static constexpr TryLimits::Rule kAtBusyAccount{1, 30, 900};
    static constexpr TryLimits::Rule kAddress{20, 30, 900};
    static constexpr TryLimits::Rule kAccount{std::numeric_limits<std::int64_t>::max(), 0, 900};
    static constexpr std::int64_t kBusyAfter = 10;
    static constexpr std::int64_t kOwnAddressKept = 30 * 24 * 3600;
    static constexpr std::size_t kMaxKeys = 20000;

    // The seconds before `account` may try a password from `address`; 0: now.
    std::int64_t wait(const std::string& account, const std::string& address, std::int64_t now) const {
        return limits_.wait({atAddress(account, address), "address:" + address}, now);
    }
    // Counts a password tried; `exists`: the name is an account's (a name that is no one's counts
    // at its address only).
    void count(const std::string& account, const std::string& address, bool right, bool exists, std::int64_t now) {
        if (right) {
            limits_.forget(atAddress(account, address));
            limits_.note(ownAddress(account, address), kOwnAddressKept, now);
            return;
        }
        bool busy = false;
        if (exists) {
            limits_.countWrong("account:" + account, kAccount, now);
            busy = limits_.count("account:" + account, now) >= kBusyAfter && !isOwnAddress(account, address, now);
        }
        limits_.countWrong(atAddress(account, address), busy ? kAtBusyAccount : kAtAddress, now);
        limits_.countWrong("address:" + address, kAddress, now);
    }
    // Whether the account signed in from the address within the last 30 days.
    bool isOwnAddress(const std::string& account, const std::string& address, std::int64_t now) const {
        return limits_.holds(ownAddress(account, address), now);
    }
    void clear() { limits_.clear(); }
    TryLimits& limits() { return limits_; }
    // The refusal's words.
    static std::string waitText(std::int64_t wait) {
        return "密码错误次数过多，请" + std::to_string((wait + 59) / 60) + "分钟后再试";
    }

private:
    static std::string atAddress(const std::string& account, const std::string& address) {
        return "account:" + account + "@" + address;
    }
    static std::string ownAddress(const std::string& account, const std::string& address) {
        return "own:" + account + "@" + address;
    }
    TryLimits limits_{kMaxKeys, kAtAddress.longestWait, kOwnAddressKept};
};

}  // namespace emu
