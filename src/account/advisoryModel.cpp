#include "account/advisoryModel.h"

advisoryModel& advisoryModel::instance() {
    static auto* const model = new advisoryModel;   // never destroyed
    return *model;
}
