// Wrong tries counted by key (an account, a client address, an account at one address): the last of
// a rule's free tries makes a key wait before its next one, first `firstWait` seconds, doubling with
// each wrong try after that, never longer than `longestWait`; a key with no wrong try for `longestWait`
// seconds after its wait starts over. Not thread-safe: callers hold their own lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

namespace emu {

class TryLimits {
public:
    struct Rule {
        std::int64_t free;
        std::int64_t firstWait;
        std::int64_t longestWait;
    };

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

    void countWrong(const std::string& key, const Rule& rule, std::int64_t now) {
        if (tries_.size() >= kPruneAt) prune(now);
        Tries& t = tries_[key];
        if (t.count > 0 && now - std::max(t.last, t.until) >= rule.longestWait) t = {};
        ++t.count;
        t.last = now;
        t.forgetAfter = rule.longestWait;
        if (t.count >= rule.free) {
            const std::int64_t doublings = std::min<std::int64_t>(t.count - rule.free, 30);
            t.until = now + std::min(rule.longestWait, rule.firstWait << doublings);
        }
    }

    void forget(const std::string& key) { tries_.erase(key); }
    void clear() { tries_.clear(); }

    // What is counted, for keeping it across a restart.
    struct Tries {
        std::int64_t count = 0;
        std::int64_t last = 0;
        std::int64_t until = 0;
        std::int64_t forgetAfter = 0;
    };
    const std::map<std::string, Tries>& counted() const { return tries_; }
    void restore(const std::string& key, const Tries& tries) { tries_[key] = tries; }

private:
    static constexpr std::size_t kPruneAt = 100000;
    void prune(std::int64_t now) {
        std::erase_if(tries_, [now](const auto& item) {
            return now - std::max(item.second.last, item.second.until) >= item.second.forgetAfter;
        });
    }
    std::map<std::string, Tries> tries_;
};

// Wrong passwords of sign-ins: an account at one address has 5 free tries, an account from
// anywhere 10, an address over all accounts 20; then each waits 30 s, doubling with each wrong try,
// at most 15 minutes. A right password clears its account's counts. Not thread-safe.
class PasswordTries {
public:
    // The seconds before `account` may try a password from `address`; 0: now.
    std::int64_t wait(const std::string& account, const std::string& address, std::int64_t now) const {
        return limits_.wait({"account:" + account, "account:" + account + "@" + address, "address:" + address}, now);
    }
    void count(const std::string& account, const std::string& address, bool right, std::int64_t now) {
        if (right) {
            limits_.forget("account:" + account);
            limits_.forget("account:" + account + "@" + address);
            return;
        }
        limits_.countWrong("account:" + account, {10, 30, 900}, now);
        limits_.countWrong("account:" + account + "@" + address, {5, 30, 900}, now);
        limits_.countWrong("address:" + address, {20, 30, 900}, now);
    }
    void clear() { limits_.clear(); }
    TryLimits& limits() { return limits_; }
    // The refusal's words.
    static std::string waitText(std::int64_t wait) {
        return "密码错误次数过多，请" + std::to_string((wait + 59) / 60) + "分钟后再试";
    }

private:
    TryLimits limits_;
};

}  // namespace emu
