// The session handshake, the record builders and the batch uploads to the analytics collector.
// Every request goes to the collector address (the bundle setting "UXCollectorURL", or the one set
// by the host) over plain HTTP.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "ux/UXRecords.h"

// An exception as the agent records it.
struct UXException {
    std::string name;
    std::string reason;
    std::vector<std::string> callStackSymbols;
};

class ApiManager {
public:
    static std::string collectorUrl();
    static void setCollectorUrl(std::string url);   // empty: the bundle setting again

    // The handshake: the installation identity, the RSA-encrypted session line, and the reply read
    // on an operation queue of its own.
    static void getSession();
    // The session line that the handshake encrypts (exposed for the host and tests).
    static UserBehavior sessionRecord();

    static UserBehavior upUB(const UXText& pageMark, const UXText& prePageMark, double enterTime, double leaveTime);
    // Builds the exception line and stores it in the exception cache.
    static void upException(const UXException* exception, const void* = nullptr, const void* = nullptr);
    static AppException exceptionRecord(const UXException& exception);
    static CustomEvent upCustomEvent(const UXText& eventId, const platform::Dictionary* properties,
                                     const UXText& startTime, const UXText& endTime);

    // Handshakes sent and replies handled so far in this process (the host and tests wait on them).
    static int handshakesSent();
    static int handshakesAnswered();
};

class UXHttpUtil {
public:
    static UXHttpModel upHttpWithUrl(UXText url, UXText httpBodyLength, UXText httpMethod, UXText timeoutInterval,
                                     UXText statusCode, UXText responseHeader, UXText responseBodyLength, UXText error,
                                     UXText totalTime);
    static bool upHttpSyncBatch(const std::string& lines);
};

class UBUtil {
public:
    static bool upUBSyncBatch(const std::string& lines);
    static bool upUBSync(const std::string& line);
};

class UEUtil {
public:
    static bool upUESyncBatch(const std::string& lines);
};

class CustomEventUtil {
public:
    static bool upCustomEventSyncBatch(const std::string& lines);
};

class ExceptionUtil {
public:
    static bool upExceptionSyncBatch(const std::string& lines);
    // The frames joined by "[apmdnt]", then the image facts.
    static std::string getStackTrace(const UXException* exception);
    static std::string getExceptionMsg(const UXException* exception);
    static std::string getexceptionLine(const UXText& a, const UXText& b, const UXText& c);
};
