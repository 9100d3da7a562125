/*
 * Wraps log text in rich-text tags; each helper returns a new string, so calls nest:
 * Bold(Sized("x", 12)) gives <b><size=12>x</size></b>.
 */
#include "framework/core/Logging/StringLoggingExtensions.h"

#include "base/Format.h"

std::string StringLoggingExtensions::Colored(std::string_view message, std::string_view colorCode) {
    return Base::Format("<color=#{0}>{1}</color>", colorCode, message);
}

std::string StringLoggingExtensions::Sized(std::string_view message, int size) {
    return Base::Format("<size={0}>{1}</size>", size, message);
}

std::string StringLoggingExtensions::Bold(std::string_view message) {
    return Base::Format("<b>{0}</b>", message);
}

std::string StringLoggingExtensions::Italics(std::string_view message) {
    return Base::Format("<i>{0}</i>", message);
}
