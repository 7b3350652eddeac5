/*
 * Turns the service's XML answers to reward, coin, feedback and binding requests into values, and
 * hands them to a delegate or a block. Each task names its request path and, once answered, gets
 * the parsed root together with the error so far. The reading tasks copy that error, since a
 * successful call whose answer lacks the expected element must be reported as a failure. The sign
 * and sign-check tasks come in two variants that share one reader and differ in path and in how
 * the result is delivered.
 */
#include "CloudAPI/Classes/CARewardTasks.h"

#include <utility>

#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

// The single answer element; without it a successful answer becomes 3002.
std::optional<XmlNode> expectedAnswer(const XmlNode* root, const char* name, CloudAPIError& error) {
    // An earlier failure is kept as it is, so callers see the real cause and not a bad-response
    // code laid over it.
    if (!error.isSuccess()) return std::nullopt;
    auto element = CAXmlReader::answerElement(root, name);
    if (!element) error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    return element;
}

}  // namespace

// --- Record

void CARespUserSign::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32("result", signResult);
    coder.encodeText("resultTip", resultTip);
    coder.encodeInt64("activityFlag", activityFlag);
    coder.encodeText("prizeListUrl", prizeListUrl);
    coder.encodeText("buttonTip", buttonTip);
    coder.encodeText("buttonUrl", buttonUrl);
    coder.encodeText("activityTip", activityTip);
}

bool CARespUserSign::initWithCoder(platform::KeyedUnarchiver& coder) {
    signResult = coder.decodeInt32("result");
    resultTip = coder.decodeText("resultTip").value_or("");
    activityFlag = coder.decodeInt64("activityFlag");
    prizeListUrl = coder.decodeText("prizeListUrl").value_or("");
    buttonTip = coder.decodeText("buttonTip").value_or("");
    buttonUrl = coder.decodeText("buttonUrl").value_or("");
    activityTip = coder.decodeText("activityTip").value_or("");
    return !coder.failed();
}

// --- Sign check

std::int32_t CATaskUserSignCheck::readSignCheck(const XmlNode* root, CloudAPIError& error) {
    const auto element = expectedAnswer(root, "userSignCheckResult", error);
    // Without an element the result is 1, so 1 alone does not tell a real answer from a failure;
    // the error must be looked at first.
    return element ? CAXmlReader::int32Of(*element, "result") : 1;
}

std::string CATaskUserSignCheck::_getRequestURI() const { return "/userSignCheck.action"; }

void CATaskUserSignCheck::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    // A local copy, because the incoming error is const and the reader may replace it with the
    // bad-response error.
    CloudAPIError result = error;
    const std::int32_t check = readSignCheck(root, result);
    // The reader has to run before this call, as it settles both the value and the error passed
    // on. With no delegate of this protocol the answer is dropped.
    if (auto delegate = delegateAs<CADelegateUserSignCheck>()) delegate->userSignCheckResponse(*this, check, result);
}

std::string CATaskUserSignCheckBlock::_getRequestURI() const { return "/mkt/userSignCheck.action"; }

void CATaskUserSignCheckBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const std::int32_t check = readSignCheck(root, result);
    // The block may be empty, and calling an empty std::function would throw.
    if (block()) block()(platform::Value(check), result);
}

// --- Sign

std::shared_ptr<CARespUserSign> CATaskUserSign::readSign(const XmlNode* root, CloudAPIError& error) {
    // Created before the answer is looked at, so receivers get a record even on failure; its
    // signResult is then still -1 and its texts are empty.
    auto sign = std::make_shared<CARespUserSign>();
    if (const auto element = expectedAnswer(root, "userSignResult", error)) {
        sign->signResult = CAXmlReader::int32Of(*element, "result");
        sign->resultTip = CAXmlReader::textOf(*element, "resultTip");
        sign->activityFlag = CAXmlReader::int64Of(*element, "activityFlag");
        sign->prizeListUrl = CAXmlReader::textOf(*element, "prizeListUrl");
        sign->buttonTip = CAXmlReader::textOf(*element, "buttonTip");
        sign->buttonUrl = CAXmlReader::textOf(*element, "buttonUrl");
        sign->activityTip = CAXmlReader::textOf(*element, "activityTip");
    }
    return sign;
}

std::string CATaskUserSign::_getRequestURI() const { return "/userSign.action"; }

void CATaskUserSign::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto sign = readSign(root, result);
    if (auto delegate = delegateAs<CADelegateUserSign>()) delegate->userSignResponse(*this, std::move(sign), result);
}

std::string CATaskUserSignBlock::_getRequestURI() const { return "/mkt/userSign.action"; }

void CATaskUserSignBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto sign = readSign(root, result);
    // The record travels inside a generic value, so the receiving side has to take it out again as
    // a CARespUserSign.
    if (block()) block()(platform::Value(std::move(sign)), result);
}

// --- Coins and marketing tasks

std::string CATaskGetUserCoin::_getRequestURI() const { return "/getUserCoin.action"; }

// The access token travels only over TLS.
bool CATaskGetUserCoin::_needSecurity() const { return true; }

void CATaskGetUserCoin::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::int64_t coin = 0;
    // The cast keeps the low 32 bits as an unsigned number before widening: 4294967297 would be
    // reported as 1, and -1 as 4294967295. On failure the count stays 0.
    if (const auto element = expectedAnswer(root, "userCoinResult", result))
        coin = static_cast<std::uint32_t>(CAXmlReader::int64Of(*element, "coin"));
    if (auto delegate = delegateAs<CADelegateGrantCoin>()) delegate->getUserCoinResponse(*this, coin, result);
}

std::string CATaskGrantCoin::_getRequestURI() const { return "/mkt/grantCoin.action"; }

void CATaskGrantCoin::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    // These starting values reach the delegate when there is no usable answer. The memo is then
    // absent, whereas an answer that was read sets it, so absent and empty mean different things.
    std::int32_t grant = 100;
    std::optional<std::string> memo;
    if (const auto element = expectedAnswer(root, "grantCoinResult", result)) {
        grant = CAXmlReader::int32Of(*element, "result");
        memo = CAXmlReader::textOf(*element, "memo");
    }
    if (auto delegate = delegateAs<CADelegateGrantCoin>()) delegate->grantCoinResponse(*this, grant, memo, result);
}

std::string CATaskCheckUserTaskBlock::_getRequestURI() const { return "/mkt/checkUserTask.action"; }

void CATaskCheckUserTaskBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::int32_t check = 0;
    if (result.isSuccess()) {
        // Unlike the other readers, this one searches the whole document and takes the first
        // match, so the element may sit at any depth and may occur more than once. A null root
        // gives an empty list and ends as a bad response.
        const auto found = root ? root->xpath("//checkUserTaskResult") : std::vector<XmlNode>{};
        if (found.empty())
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        else
            check = CAXmlReader::int32Of(found.front(), "result");
    }
    // A result of 0 can come from the service or from a failure, so the error is what separates
    // the two.
    if (block()) block()(platform::Value(check), result);
}

// --- Feedback and QR-code binding

std::string CATaskUserFeedback::_getRequestURI() const { return "/userFeedback.action"; }

std::string CATaskUserFeedback::_getMethod() const { return "POST"; }

// The root is left unnamed because nothing is read from it: the transport and service error is
// passed on unchanged, and an unexpected body does not turn success into failure.
void CATaskUserFeedback::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateUserFeedback>()) delegate->userFeedbackResponse(*this, error);
}

std::string CATaskCloudDimensionalBindTask::_getRequestURI() const { return "/bindQRCode.action"; }

std::string CATaskCloudDimensionalBindTask::_getMethod() const { return "POST"; }

// Handled like feedback: success here means that the error says so, with no check of the answer's
// content.
void CATaskCloudDimensionalBindTask::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateDimensional>()) delegate->DimensionalCodeBindResponse(*this, error);
}
