/*
 * Parses the XML answers of the activity feeds into pages of records, hands them to the task's
 * delegate, and writes and reads those records as keyed archives. A task copies the incoming
 * error, lets readFeed or readGroupFeed build the page or replace the error, and then calls its
 * delegate with both. The two page readers share readActivities, and the function pointer they
 * pass to it decides which activity class is built and which layout of file entry is expected. In
 * the archive half, each encodeWithCoder and its initWithCoder must agree on key texts, because a
 * stored page is rebuilt from those keys alone.
 */
#include "CloudAPI/Classes/CAGroupActivityTasks.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

// --- Archives

// The archived list of objects of class T; a foreign entry fails the archive.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> decodeList(platform::KeyedUnarchiver& coder, std::string_view key) {
    const platform::Value value = coder.decodeValue(key);
    // A missing list is a valid state and does not fail the archive. It stays distinct from a
    // stored empty list, which comes back as an empty vector.
    if (value.isNull()) return std::nullopt;
    const auto* items = value.asArray();
    if (!items) {
        // Marking the coder is what reports the problem: the callers assign the result without
        // looking at it and return !coder.failed() at their end.
        coder.fail();
        return std::nullopt;
    }
    std::vector<std::shared_ptr<T>> list;
    for (const platform::Value& item : *items) {
        // One entry that is not a T rejects the whole list; the entries already collected are
        // thrown away.
        auto object = item.asObject<T>();
        if (!object) {
            coder.fail();
            return std::nullopt;
        }
        list.push_back(std::move(object));
    }
    return list;
}

// --- Answers

// The feed's user element names: the newer one-group feed names the account "userAccount".
std::shared_ptr<GroupSpaceUser> readUser(const XmlNode& entry, std::string_view accountPath) {
    // The record is created whether or not the entry has a "user" element, so a parsed activity
    // has a non-null user even when the service sent none.
    auto user = std::make_shared<GroupSpaceUser>();
    user->userId = CAXmlReader::int64Of(entry, "user/userId");
    user->account = APIUtil::getChildNodeValue(entry, accountPath);
    user->headPortraitUrl = APIUtil::getChildNodeValue(entry, "user/headPortraitUrl");
    user->nickname = APIUtil::getChildNodeValue(entry, "user/nickname");
    user->userName = APIUtil::getChildNodeValue(entry, "user/userName");
    return user;
}

// A file of the older feeds' "fileDynamicList".
std::shared_ptr<GroupSpaceFile> readFile(const XmlNode& entry) {
    // This layout names the file "name" and gives its size, path and activity type, which
    // readNewFile does not look for.
    auto file = std::make_shared<GroupSpaceFile>();
    file->fileId = CAXmlReader::int64Of(entry, "fileId");
    file->fileName = CAXmlReader::textOf(entry, "name");
    file->fileSize = CAXmlReader::int64Of(entry, "size");
    file->parentFolderId = CAXmlReader::int64Of(entry, "parentFolderId");
    file->filePath = CAXmlReader::textOf(entry, "filePath");
    file->dynamicType = CAXmlReader::int64Of(entry, "dynamicType");
    file->isDelete = CAXmlReader::int64Of(entry, "isDelete");
    file->setLastOpTime(CAXmlReader::dateOf(entry, "lastOpTime"));
    file->mediaType = CAXmlReader::int32Of(entry, "mediaType");
    file->iconSmallUrl = CAXmlReader::textOf(entry, "icon/smallUrl");
    file->iconMediumUrl = CAXmlReader::textOf(entry, "icon/mediumUrl");
    file->iconLargeUrl = CAXmlReader::textOf(entry, "icon/largeUrl");
    file->icon600maxUrl = CAXmlReader::textOf(entry, "icon/max600");
    return file;
}

// A file of the newer one-group feed's "fileDynamicList".
std::shared_ptr<GroupSpaceFile> readNewFile(const XmlNode& entry) {
    // This layout names the file "fileName" and adds the download address, parent name and group
    // path. Fields it does not read, such as fileSize and filePath, keep the defaults of a new
    // GroupSpaceFile.
    auto file = std::make_shared<GroupSpaceFile>();
    file->fileId = CAXmlReader::int64Of(entry, "fileId");
    file->fileName = CAXmlReader::textOf(entry, "fileName");
    file->parentFolderId = CAXmlReader::int64Of(entry, "parentFolderId");
    file->downLoadUrl = CAXmlReader::textOf(entry, "downLoadUrl");
    file->parentName = CAXmlReader::textOf(entry, "parentName");
    file->groupFilePath = CAXmlReader::textOf(entry, "groupFilePath");
    file->setLastOpTime(CAXmlReader::dateOf(entry, "lastOpTime"));
    file->mediaType = CAXmlReader::int32Of(entry, "mediaType");
    file->isDelete = CAXmlReader::int64Of(entry, "isDelete");
    file->iconSmallUrl = CAXmlReader::textOf(entry, "icon/smallUrl");
    file->iconLargeUrl = CAXmlReader::textOf(entry, "icon/largeUrl");
    return file;
}

// The files of an activity: every child element of its first "fileDynamicList"; none without one.
std::optional<GroupSpaceFileList> readFiles(const XmlNode& activity,
                                            std::shared_ptr<GroupSpaceFile> (*readOne)(const XmlNode&)) {
    // An activity without the list gives an absent value, while one with an empty list gives an
    // empty vector, so callers can tell the two apart.
    const auto list = activity.child("fileDynamicList");
    if (!list) return std::nullopt;
    GroupSpaceFileList files;
    // Element names are not checked, so any child element becomes a file through the reader passed
    // in.
    for (const XmlNode& entry : list->children()) files.push_back(readOne(entry));
    return files;
}

// Returns the base object type so that it fits ActivityReader alongside readNewRecode. The group
// path is not filled from the answer.
std::shared_ptr<platform::Object> readRecode(const XmlNode& entry) {
    auto activity = std::make_shared<CAResGroupSpaceRecode>();
    activity->spaceId = CAXmlReader::int64Of(entry, "groupSpaceId");
    activity->folderId = CAXmlReader::int64Of(entry, "folderId");
    activity->folderName = CAXmlReader::textOf(entry, "name");
    activity->folderPath = CAXmlReader::textOf(entry, "folderPath");
    activity->dynamicType = CAXmlReader::int64Of(entry, "dynamicType");
    // The activity keeps the time as text, whereas its files convert theirs to a date.
    activity->lastOpTime = CAXmlReader::textOf(entry, "lastOpTime");
    activity->mediaType = CAXmlReader::int32Of(entry, "mediaType");
    activity->amount = CAXmlReader::int64Of(entry, "amount");
    activity->user = readUser(entry, "user/account");
    activity->files = readFiles(entry, readFile);
    return activity;
}

// Reads the newer layout, where the time is "opTime", the count is "fileAmount" and the account
// sits under "user/userAccount". Both the user path and the file reader must be the newer ones, or
// those fields would not be found.
std::shared_ptr<platform::Object> readNewRecode(const XmlNode& entry) {
    auto activity = std::make_shared<CAResNewGroupSpaceRecode>();
    activity->dynamicId = CAXmlReader::int64Of(entry, "dynamicId");
    activity->dynamicType = CAXmlReader::int64Of(entry, "dynamicType");
    activity->opTime = CAXmlReader::textOf(entry, "opTime");
    activity->fileAmount = CAXmlReader::int64Of(entry, "fileAmount");
    activity->user = readUser(entry, "user/userAccount");
    activity->files = readFiles(entry, readNewFile);
    return activity;
}

using ActivityReader = std::shared_ptr<platform::Object> (*)(const XmlNode&);

// Every child element of the single "dynamicList" child of `base`, read as one activity.
void readActivities(CAResGroupSpaceFiles& page, const XmlNode& base, ActivityReader readOne) {
    // The base differs by caller: readFeed passes the root, readGroupFeed passes the feed's own
    // element.
    const auto list = APIUtil::getChildNode(base, "dynamicList");
    if (!list) return;
    // The list is created before the loop so that an empty "dynamicList" yields an empty page
    // list, not an absent one.
    page.files.emplace();
    for (const XmlNode& entry : list->children()) page.files->push_back(readOne(entry));
}

// The one-group page: the top element is also the list base.
std::shared_ptr<CARespGetGroupSpaceDynimac> readGroupFeed(const XmlNode* root, bool withTimeStamps,
                                                          ActivityReader readOne, CloudAPIError& error) {
    // A failed exchange keeps its own error; without this early return a missing element would
    // overwrite it with kBadResponse.
    if (!error.isSuccess()) return nullptr;
    const auto element = CAXmlReader::answerElement(root, "groupSpaceDynamic");
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return nullptr;
    }
    auto page = std::make_shared<CARespGetGroupSpaceDynimac>();
    page->groupSpaceId = CAXmlReader::int64Of(*element, "groupSpaceId");
    // Without time stamps both fields stay at 0, which here means not read, not an activity time
    // in 1970.
    if (withTimeStamps) {
        page->maxTimeStamp = CAXmlReader::int64Of(*element, "maxTimeStamp");
        page->minTimeStamp = CAXmlReader::int64Of(*element, "minTimeStamp");
    }
    page->amount = CAXmlReader::int64Of(*element, "amount");
    readActivities(*page, *element, readOne);
    return page;
}

}  // namespace

// --- Records

void GroupSpaceFile::encodeWithCoder(platform::KeyedArchiver& coder) const {
    // The base fields go first under their own keys in the same archive, so keys added here must
    // not collide with those of CARespFile.
    CARespFile::encodeWithCoder(coder);
    coder.encodeInt64("Key_GroupSpace_DynamicType", dynamicType);
    coder.encodeText("Key_GroupSpace_FilePath", filePath);
    coder.encodeText("parentName", parentName);
    // The key is spelled "downloadUrl" although the field is downLoadUrl. The reading side uses
    // the same spelling, and changing one alone would lose the stored address.
    coder.encodeText("downloadUrl", downLoadUrl);
    coder.encodeText("groupFilePath", groupFilePath);
    coder.encodeInt64("isDelete", isDelete);
}

bool GroupSpaceFile::initWithCoder(platform::KeyedUnarchiver& coder) {
    // Stops as soon as the base part cannot be read, leaving the fields below at their previous
    // values.
    if (!CARespFile::initWithCoder(coder)) return false;
    dynamicType = coder.decodeInt64("Key_GroupSpace_DynamicType");
    // An absent text becomes the empty text, so after loading the two can no longer be told apart.
    filePath = coder.decodeText("Key_GroupSpace_FilePath").value_or("");
    parentName = coder.decodeText("parentName").value_or("");
    downLoadUrl = coder.decodeText("downloadUrl").value_or("");
    groupFilePath = coder.decodeText("groupFilePath").value_or("");
    isDelete = coder.decodeInt64("isDelete");
    return !coder.failed();
}

void CAResGroupSpaceRecode::encodeWithCoder(platform::KeyedArchiver& coder) const {
    // Ids and the amount are written as reals but read back with decodeInt64, while the activity
    // and media types are written as integers. Keep the form per key when adding fields.
    coder.encodeDouble("Key_GroupSpace_SpaceId", static_cast<double>(spaceId));
    coder.encodeDouble("folderId", static_cast<double>(folderId));
    coder.encodeText("folderName", folderName);
    coder.encodeInt64("Key_GroupSpace_DynamicType", dynamicType);
    coder.encodeText("Key_GroupSpace_FolderPath", folderPath);
    coder.encodeInt64("mediaType", mediaType);
    coder.encodeText("Key_GroupSpace_LastOpTime", lastOpTime);
    coder.encodeDouble("Key_GroupSpace_Amount", static_cast<double>(amount));
    coder.encodeObject("Key_GroupSpace_User", user);
    coder.encodeObjects("Key_GroupSpace_List", files);
    coder.encodeText("groupFilePath", groupFilePath);
}

// Fields are assigned as they are read and the failure mark is tested only at the end, so a false
// result can leave the record partly filled. Use the object only when this returns true.
bool CAResGroupSpaceRecode::initWithCoder(platform::KeyedUnarchiver& coder) {
    spaceId = coder.decodeInt64("Key_GroupSpace_SpaceId");
    folderId = coder.decodeInt64("folderId");
    folderName = coder.decodeText("folderName").value_or("");
    dynamicType = coder.decodeInt64("Key_GroupSpace_DynamicType");
    folderPath = coder.decodeText("Key_GroupSpace_FolderPath").value_or("");
    mediaType = coder.decodeInt32("mediaType");
    lastOpTime = coder.decodeText("Key_GroupSpace_LastOpTime").value_or("");
    amount = coder.decodeInt64("Key_GroupSpace_Amount");
    user = coder.decodeObject<GroupSpaceUser>("Key_GroupSpace_User");
    // Accepts only GroupSpaceFile entries; any other object in the list makes the whole activity
    // fail to load.
    files = decodeList<GroupSpaceFile>(coder, "Key_GroupSpace_List");
    groupFilePath = coder.decodeText("groupFilePath").value_or("");
    return !coder.failed();
}

void CAResNewGroupSpaceRecode::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("dynamicId", dynamicId);
    coder.encodeInt64("Key_GroupSpace_DynamicType", dynamicType);
    // The time and the count share their keys with the older activity class, although the fields
    // here are called opTime and fileAmount.
    coder.encodeText("Key_GroupSpace_LastOpTime", opTime);
    coder.encodeDouble("Key_GroupSpace_Amount", static_cast<double>(fileAmount));
    coder.encodeObject("Key_GroupSpace_User", user);
    coder.encodeObjects("Key_GroupSpace_List", files);
}

// Mirrors the encoder key by key, and like the older activity it reports failure only after all
// fields have been tried.
bool CAResNewGroupSpaceRecode::initWithCoder(platform::KeyedUnarchiver& coder) {
    dynamicId = coder.decodeInt64("dynamicId");
    dynamicType = coder.decodeInt64("Key_GroupSpace_DynamicType");
    opTime = coder.decodeText("Key_GroupSpace_LastOpTime").value_or("");
    fileAmount = coder.decodeInt64("Key_GroupSpace_Amount");
    user = coder.decodeObject<GroupSpaceUser>("Key_GroupSpace_User");
    files = decodeList<GroupSpaceFile>(coder, "Key_GroupSpace_List");
    return !coder.failed();
}

void CAResGroupSpaceFiles::encodeWithCoder(platform::KeyedArchiver& coder) const {
    // A millisecond time stamp such as 1700000000000 is far below 2^53, so a double holds it
    // exactly and the integer read gets the same number back.
    coder.encodeDouble("Key_GroupSpace_MaxTimeStamp", static_cast<double>(maxTimeStamp));
    coder.encodeDouble("Key_GroupSpace_MinTimeStamp", static_cast<double>(minTimeStamp));
    coder.encodeDouble("Key_GroupSpace_Amount", static_cast<double>(amount));
    coder.encodeObjects("Key_GroupSpace_List", files);
}

bool CAResGroupSpaceFiles::initWithCoder(platform::KeyedUnarchiver& coder) {
    maxTimeStamp = coder.decodeInt64("Key_GroupSpace_MaxTimeStamp");
    minTimeStamp = coder.decodeInt64("Key_GroupSpace_MinTimeStamp");
    amount = coder.decodeInt64("Key_GroupSpace_Amount");
    // Decodes as the common base type because a page may hold either activity class. The check is
    // therefore wider than for the files of an activity, and code using the entries has to find
    // out which class it has.
    files = decodeList<platform::Object>(coder, "Key_GroupSpace_List");
    return !coder.failed();
}

void CARespGetGroupSpaceDynimac::encodeWithCoder(platform::KeyedArchiver& coder) const {
    // The base writes the page's stamps, amount and list; only the group id is added, as an
    // integer and not as a real.
    CAResGroupSpaceFiles::encodeWithCoder(coder);
    coder.encodeInt64("Key_GroupSpace_GroupSpaceId", groupSpaceId);
}

bool CARespGetGroupSpaceDynimac::initWithCoder(platform::KeyedUnarchiver& coder) {
    // The group id is read only after the base has loaded, so a broken list or stamp ends the load
    // here.
    if (!CAResGroupSpaceFiles::initWithCoder(coder)) return false;
    groupSpaceId = coder.decodeInt64("Key_GroupSpace_GroupSpaceId");
    return !coder.failed();
}

// --- Tasks

std::string CATaskGetAllGroupSpaceInfo::_getRequestURI() const { return "/listGroupSpaceDynamic.action"; }

// Builds the page for the feeds that cover several groups or the user's own activity. On return
// either the page is set and the error is success, or the page is null and the error says why.
std::shared_ptr<CAResGroupSpaceFiles> CATaskGetAllGroupSpaceInfo::readFeed(const XmlNode* root, std::string_view top,
                                                                          CloudAPIError& error) const {
    if (!error.isSuccess()) return nullptr;
    const auto element = CAXmlReader::answerElement(root, top);
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return nullptr;
    }
    auto page = std::make_shared<CAResGroupSpaceFiles>();
    page->maxTimeStamp = CAXmlReader::int64Of(*element, "maxTimeStamp");
    page->minTimeStamp = CAXmlReader::int64Of(*element, "minTimeStamp");
    page->amount = CAXmlReader::int64Of(*element, "amount");
    // The counters come from the named element, but the list is looked up from the root. The root
    // is dereferenced only after answerElement has found an element in it.
    readActivities(*page, *root, readRecode);
    return page;
}

// Keeps a load type that was not sent apart from one sent as 0: the first gives no value, the
// second gives 0.
std::optional<std::int64_t> CATaskGetAllGroupSpaceInfo::loadTypeParam() const {
    const platform::Value& value = params().at("loadType");
    if (value.isNull()) return std::nullopt;
    return value.toInt();
}

// Has no such distinction: a page size that was not sent and one of 0 both arrive as 0.
std::int64_t CATaskGetAllGroupSpaceInfo::pageSizeParam() const { return params().at("pageSize").toInt(); }

void CATaskGetAllGroupSpaceInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    // The incoming error is const, so a copy is needed for the reader to turn an unusable answer
    // into an error.
    CloudAPIError result = error;
    auto page = readFeed(root, "listGroupSpaceDynamic", result);
    // The delegate is told of failures too, with a null page and the error. If the task has no
    // delegate of this type, the parsed page is simply dropped.
    if (auto delegate = delegateAs<CADelegateGetAllGroupSpaceFile>())
        delegate->getAllGroupSpaceFileRes(*this, loadTypeParam(), pageSizeParam(), std::move(page), result);
}

// Only the address changes; parsing and the delegate call are inherited, so this answer must have
// the same layout as the older feed's.
std::string CATaskNewGetAllGroupSpaceInfo::_getRequestURI() const { return "/v2group/listGroupSpaceDynamic.action"; }

std::string CATaskGetGroupSpaceDynimac::_getRequestURI() const { return "/getGroupSpaceDynamic.action"; }

void CATaskGetGroupSpaceDynimac::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    // The older one-group feed carries time stamps and old-style activities, so the flag and the
    // reader belong together. The reader must run before the delegate call, since it may replace
    // the error.
    auto page = readGroupFeed(root, true, readRecode, result);
    if (auto delegate = delegateAs<CADelegateGetGroupSpaceDynimac>())
        delegate->getGroupSpaceDynimacResponseLoadType(*this, loadTypeParam(), pageSizeParam(), std::move(page), result);
}

std::string CATaskNewGetOneGroupSpaceDynimac::_getRequestURI() const { return "/v2group/getGroupSpaceDynamic.action"; }

void CATaskNewGetOneGroupSpaceDynimac::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    // Passes false for the time stamps and the newer activity reader, so the delegate gets a page
    // whose stamps are 0 and whose entries are CAResNewGroupSpaceRecode.
    auto page = readGroupFeed(root, false, readNewRecode, result);
    // Same delegate class as the older one-group feed but a different method, one that takes
    // neither load type nor page size.
    if (auto delegate = delegateAs<CADelegateGetGroupSpaceDynimac>())
        delegate->getGroupSpaceDynimacResponseResFile(*this, std::move(page), result);
}

std::string CATaskListCloudDynamic::_getRequestURI() const { return "/listCloudDynamic.action"; }

void CATaskListCloudDynamic::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    // Only the expected top element differs from the all-groups feed; the entries are the same
    // older activity records.
    auto page = readFeed(root, "listCloudDynamic", result);
    if (auto delegate = delegateAs<CADelegateListCloudDynamic>())
        delegate->listCloudDynamicResponse(*this, loadTypeParam(), pageSizeParam(), std::move(page), result);
}
