// How the day, month and year views of the personal photo timeline ask their container for one
// another, each passing the date to show.
#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/value.h"

class PersonPhotoProtocol {
public:
    virtual ~PersonPhotoProtocol() = default;
    virtual void toAlbumSortDayListCtrlWith(platform::Date date) = 0;
    virtual void toAlbumSortMonthListCtrlWith(platform::Date date) = 0;
    virtual void toAlbumSortYearListCtrlWith(platform::Date date) = 0;
};

class SubPersonPhotoProtocol {
public:
    virtual ~SubPersonPhotoProtocol() = default;
    const std::optional<platform::Date>& curDate() const { return curDate_; }
    virtual void setCurDate(std::optional<platform::Date> date) { curDate_ = date; }
    std::shared_ptr<PersonPhotoProtocol> personPhotoDelegate() const { return personPhotoDelegate_.lock(); }
    void setPersonPhotoDelegate(const std::shared_ptr<PersonPhotoProtocol>& delegate) { personPhotoDelegate_ = delegate; }

protected:
    std::optional<platform::Date> curDate_;
    std::weak_ptr<PersonPhotoProtocol> personPhotoDelegate_;
};
