#include "framework/abtest/ABTestVariantData.h"

#include <utility>

namespace Corvane::Framework::Services::ABTest {

ABTestVariantData ABTestVariantData::FromCheckedText(std::string text) {
    ABTestVariantData variant;
    variant.text_ = std::move(text);
    return variant;
}

const std::string& ABTestVariantData::Text() const {
    if (!text_) {
        text_ = tree_->dump();
    }
    return *text_;
}

const ABTestVariantData::Json& ABTestVariantData::Tree() const {
    if (!tree_) {
        // Text from the scanner is well-formed; what the full reader still refuses reads as null.
        tree_ = Json::parse(*text_, nullptr, false);
        if (tree_->is_discarded()) {
            tree_ = Json();
        }
    }
    return *tree_;
}

bool ABTestVariantData::IsObject() const {
    if (tree_) {
        return tree_->is_object();
    }
    return !text_->empty() && text_->front() == '{';
}

}  // namespace Corvane::Framework::Services::ABTest
