// Small list-worker fixtures: a model record, item workers that log what they are asked, and a
// list worker built from a table of sections.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

namespace listtest {

// Derives from platform::Object so that a record can travel as an ObjectPtr, both as a source of a
// list and as the payload of an entry; nameOf casts it back.
struct Record : platform::Object {
    explicit Record(std::string name = {}) : name(std::move(name)) {}
    std::string name;
};

// Adds nothing to the base. The class itself is the point: each item data class gets its own type
// number, and constructItemWorkerMap uses that number to find the worker.
class RowData : public ModelItemData<Record> {
public:
    using ModelItemData::ModelItemData;
};
class HeaderData : public ModelItemData<Record> {
public:
    using ModelItemData::ModelItemData;
};
// A kind nobody registers.
class OrphanData : public ModelItemData<Record> {
public:
    using ModelItemData::ModelItemData;
};

// Logs each call as "<operation> <record name>".
class LoggingWorker : public ItemWorker {
public:
    // The identifier is what itemIdentify reports and what the views made here carry. The height
    // is returned for whatever entry is measured.
    explicit LoggingWorker(std::string identifier, double height = 30) : identifier(std::move(identifier)), height(height) {}

    // The log line has no record name, because only the path is handed over here; the updateItem
    // that follows names the record.
    CellPtr newItemView(const IndexPath&) override {
        log.push_back("new");
        return std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, identifier);
    }
    // The call is logged whatever the view is. The label text is set only when the view really is
    // a table cell, so a null or foreign view is harmless.
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override {
        log.push_back("update " + nameOf(data));
        if (const auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(view)) cell->textLabel()->setText(nameOf(data));
    }
    ViewPtr newHeaderItemView(std::int64_t) override {
        log.push_back("newHeader");
        return std::make_shared<platform::ui::TableViewHeaderFooterView>(identifier);
    }
    void updateHeaderItem(const ViewPtr&, const ObjectPtr& data) override { log.push_back("updateHeader " + nameOf(data)); }
    ViewPtr newFooterItemView(std::int64_t) override {
        log.push_back("newFooter");
        return std::make_shared<platform::ui::TableViewHeaderFooterView>(identifier);
    }
    void updateFooterItem(const ViewPtr&, const ObjectPtr& data) override { log.push_back("updateFooter " + nameOf(data)); }
    // The " selected" suffix shows whether the cell was still selected when the tap arrived. A
    // null cell logs just the row, as in "click 1".
    void onItemClicked(const CellPtr& cell, const IndexPath& path) override {
        log.push_back("click " + std::to_string(path.row) + (cell && cell->isSelected() ? " selected" : ""));
    }
    std::optional<std::string> itemIdentify() override { return identifier; }
    double heightForItemData(const ObjectPtr& data) override {
        // Keeps the pointer itself, so a test can tell by identity whether it was given the list
        // entry or the record inside it.
        measured.push_back(data);
        return height;
    }

    // Gives "?" for null and for an object that is no Record, which includes a list entry passed
    // in place of its payload.
    static std::string nameOf(const ObjectPtr& data) {
        const auto record = std::dynamic_pointer_cast<Record>(data);
        return record ? record->name : "?";
    }

    std::string identifier;
    double height;
    std::vector<std::string> log;
    std::vector<ObjectPtr> measured;
};

// One section per source record; each record's name lists the rows ("a,b,c"), and a section
// named "h:..." gets a header and a footer.
class TableWorker : public BaseListWorker {
public:
    // Public and replaceable: a derived class may put in another row worker in its constructor,
    // and the map below takes whatever the member holds at that time.
    std::shared_ptr<LoggingWorker> rows = std::make_shared<LoggingWorker>("Row");
    std::shared_ptr<LoggingWorker> headers = std::make_shared<LoggingWorker>("Header", 22);

    // Header and footer entries are both HeaderData, so one worker serves both. OrphanData is left
    // out on purpose of the lookup tests, which need a type without a worker.
    ItemWorkerMap constructItemWorkerMap() override {
        return {{BaseAutoTypeItemData::getDataType<RowData>(), rows},
                {BaseAutoTypeItemData::getDataType<HeaderData>(), headers}};
    }

    std::shared_ptr<ListWorkerData> constructItemDataList() override {
        auto data = std::make_shared<ListWorkerData>();
        for (const auto& source : sourceList()) {
            const auto record = std::dynamic_pointer_cast<Record>(source);
            // A skipped source leaves no empty section behind, so section numbers match source
            // positions only while each source is a Record.
            if (!record) {
                ADD_FAILURE() << "a source that is no record";
                continue;
            }
            auto section = std::make_shared<SectionWorkerData>();
            std::string names = record->name;
            if (names.starts_with("h:")) {
                // "h:a,b" becomes "a,b" and gets both entries; a bare "h:" gives a section with
                // header and footer but no rows.
                names = names.substr(2);
                section->headerData = std::make_shared<HeaderData>(std::make_shared<Record>("head"));
                section->footerData = std::make_shared<HeaderData>(std::make_shared<Record>("foot"));
            }
            std::size_t start = 0;
            // For "a,b" the first pass takes [0, 1) and moves start to 2, the second finds no
            // comma and ends at 3, leaving start at 4. An empty string gives no rows, a trailing
            // comma adds none, but "a,,b" gives an empty row in the middle.
            while (start < names.size()) {
                auto end = names.find(',', start);
                if (end == std::string::npos) end = names.size();
                const auto name = names.substr(start, end - start);
                if (name == "orphan")
                    section->itemDataList.push_back(std::make_shared<OrphanData>(std::make_shared<Record>(name)));
                else
                    section->itemDataList.push_back(std::make_shared<RowData>(std::make_shared<Record>(name)));
                start = end + 1;
            }
            data->sectionDataList.push_back(section);
        }
        return data;
    }

    // Goes through updateSourceList, so the sections are built by constructItemDataList and a
    // delegate hears of the change as it would in real use.
    void show(const std::vector<std::string>& sections) {
        SourceList list;
        for (const auto& s : sections) list.push_back(std::make_shared<Record>(s));
        updateSourceList(list);
    }
};

}  // namespace listtest
