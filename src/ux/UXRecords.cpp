#include "ux/UXRecords.h"

#include <initializer_list>

namespace {

// A column: a field, or a constant written as is.
struct Column {
    Column(const UXText& field) : field(&field) {}
    Column(const char* constant) : constant(constant) {}
    const UXText* field = nullptr;
    const char* constant = nullptr;
};

std::string line(std::initializer_list<Column> columns) {
    std::string out;
    bool first = true;
    for (const auto& column : columns) {
        if (!first) out.push_back('\t');
        first = false;
        out += column.field ? UXStringUtil::getString(*column.field, "-") : std::string(column.constant);
    }
    return out;
}

}  // namespace

std::string UserBehavior::description() const {
    return line({operaTime, appChannel, productId, imeiMac, userId, apmid, createTime, sessionId, osType, osVersion,
                 appVersion, pageMark, pageName, totalTime, prePageMark, prePageName, screenResolution, phoneNum, imsi,
                 brand, deviceName, screenSize, netType, _operator, country, province, city, county, "-", coordinate,
                 longitude, latitude, processCpu, totalCpu, processMemory, totalMemory, freeMemory, enterTime, leaveTime,
                 status, imei, mac, battery, eVeltocnAppKey, eVeltocnUserName, eVeltocnUserId, eVeltocnOpenId});
}

std::string UserEvent::description() const {
    return line({operaTime, ip, appChannel, screenResolution, screenSize, tagXY, productId, imeiMac, userId, apmid,
                 createTime, appVersion, osType, osVersion, "1", pageMark, pageName, phoneNum, imsi, brand, deviceName,
                 netType, _operator, country, province, city, county, coordinate, longitude, latitude, processCpu,
                 totalCpu, processMemory, totalMemory, freeMemory, status, imei, mac, eVeltocnAppKey, eVeltocnUserName,
                 eVeltocnUserId, eVeltocnOpenId});
}

std::string CustomEvent::description() const {
    return line({productId, osType, version, channel, apmid, sid, eventId, startTime, endTime, eventTime, paraList, mac,
                 imei, createTime}) +
           "\t";
}

std::string AppException::description() const {
    return line({operaTime, productId, imeiMac, userId, apmid, createTime, appVersion, osType, osVersion, stackTrace,
                 exceptionMsg, errorTimes, exceptionLine, author, appChannel, "-", phoneNum, imsi, brand, deviceName,
                 screenResolution, screenSize, netType, _operator, country, province, city, county, coordinate,
                 longitude, latitude, processCpu, totalCpu, processMemory, totalMemory, freeMemory, pageMark, pageName,
                 status, "1", imei, mac, eVeltocnAppKey, eVeltocnUserName, eVeltocnUserId, eVeltocnOpenId});
}

std::string UXHttpModel::description() const {
    return line({operaTime, appChannel, productId, imeiMac, userId, apmid, createTime, sessionId, osType, osVersion,
                 appVersion, imei, mac, url, httpBodyLength, httpMethod, timeoutInterval, statusCode, responseHeader,
                 responseBodyLength, error, totalTime, imsi, ip, netType, _operator, country, province, city, county,
                 phoneNum, brand, deviceName, screenResolution, eVeltocnAppKey, eVeltocnUserName, eVeltocnUserId,
                 eVeltocnOpenId});
}
