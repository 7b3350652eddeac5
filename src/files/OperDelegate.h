// The receiver of an operation the user chose on an operation bar or its pop-up list.
#pragma once

#include <memory>

class FileOper;

class OperDelegate {
public:
    virtual ~OperDelegate() = default;
    virtual void didSelecteOper(const std::shared_ptr<FileOper>& oper) = 0;
};
