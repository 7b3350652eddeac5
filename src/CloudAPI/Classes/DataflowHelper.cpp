#include "CloudAPI/Classes/DataflowHelper.h"

DataflowHelper& DataflowHelper::instance() {
    static DataflowHelper* helper = new DataflowHelper;
    return *helper;
}
