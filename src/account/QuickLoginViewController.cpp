/*
 * Builds the quick-login screen around a weakly held delegate and the token it is given.
 */
#include "account/QuickLoginViewController.h"

std::shared_ptr<QuickLoginViewController> QuickLoginViewController::initQuickLoginView(
    std::weak_ptr<QuickLoginViewDelegate> delegate, std::string token) {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<QuickLoginViewController>(
        new QuickLoginViewController(std::move(delegate), std::move(token)));
}

QuickLoginViewController::QuickLoginViewController(std::weak_ptr<QuickLoginViewDelegate> delegate, std::string token)
    : ViewController("QuickLoginViewController"), delegate_(std::move(delegate)), token_(std::move(token)) {}
