/*
 * Checks the crash reporter's context in stages and gathers the problems into one text. Validate
 * first needs the context itself, then uses validateKey for the adapter name and the options, and
 * only then reads both values and lets the options validate themselves. AdapterOptionsOf is used
 * both for the check and for the later read, so the two agree on what counts as options.
 */
#include "framework/crash/CrashReporterContextDef.h"

#include "base/TypeName.h"
#include "framework/core/Context/Context.h"
#include "framework/crash/CrashReporterAdapterOptionsValidationException.h"
#include "framework/crash/CrashReporterSdkAdapterOptions.h"
#include "framework/crash/CrashReporterServiceConsts.h"

namespace Corvane::Framework::Services::CrashReporter {

namespace {

using Consts = CrashReporterServiceConsts;
using Store = Core::Context::Context;

}  // namespace

std::shared_ptr<ICrashReporterAdapterOptions> CrashReporterContextDef::AdapterOptionsOf(
    const ::Base::Value& value) {
    // The value is asked for the interface pointer first, then for the SDK options pointer. A null
    // pointer held under either type gives nullptr, the same as no options.
    if (const auto* options = value.TryGet<std::shared_ptr<ICrashReporterAdapterOptions>>()) {
        return *options;
    }
    if (const auto* options = value.TryGet<std::shared_ptr<CrashReporterSdkAdapterOptions>>()) {
        return *options;
    }
    return nullptr;
}

bool CrashReporterContextDef::validateKey(const char* key, const Validator& validator, std::string& reason) {
    const Store& store = Store::GetInstance();
    // The presence test comes first, so the validator sees the value of a present key only.
    if (store.ContainsData(Consts::Context::Name, key) &&
        validator(store.GetData(Consts::Context::Name, key))) {
        return true;
    }
    reason += "Invalid:";
    reason += key;
    reason += ",";
    return false;
}

bool CrashReporterContextDef::Validate(std::string& notValidatedReason) {
    const Store& store = Store::GetInstance();
    if (!store.HasContext(Consts::Context::Name)) {
        notValidatedReason = std::string("Context ") + Consts::Context::Name + "is missing.";
        return false;
    }
    std::string reason = std::string("Problem on context parameters : [") + Consts::Context::Name + "]: ";

    // The result is kept rather than acted on at once, so that a bad adapter and bad options are
    // both named in one reason.
    const bool adapterValid = validateKey(
        Consts::Context::KeyAdapter,
        [](const ::Base::Value& value) { return value.Is<Consts::AdapterNames>(); }, reason);
    if (!validateKey(
            Consts::Context::KeyAdapterOptions,
            [](const ::Base::Value& value) { return AdapterOptionsOf(value) != nullptr; }, reason)) {
        notValidatedReason = reason;
        return false;
    }
    if (!adapterValid) {
        notValidatedReason = reason;
        return false;
    }

    // Both keys have passed their checks, so the value holds an adapter name and the options are
    // not null.
    const Consts::AdapterNames adapter =
        store.GetData(Consts::Context::Name, Consts::Context::KeyAdapter).Get<Consts::AdapterNames>();
    const std::shared_ptr<ICrashReporterAdapterOptions> options =
        AdapterOptionsOf(store.GetData(Consts::Context::Name, Consts::Context::KeyAdapterOptions));

    // A failed validation does not return yet; the type check below can still add its own problem
    // to the reason.
    bool optionsValid = true;
    try {
        options->Validate();
    } catch (const CrashReporterAdapterOptionsValidationException& e) {
        reason += e.what();
        reason += ":";
        reason += Consts::Context::KeyAdapterOptions;
        reason += ",";
        optionsValid = false;
    }

    if (adapter == Consts::AdapterNames::Sdk &&
        dynamic_cast<CrashReporterSdkAdapterOptions*>(options.get()) == nullptr) {
        reason += "Value should be either or inherited from ";
        reason += ::Base::ShortTypeName<CrashReporterSdkAdapterOptions>();
        reason += ":";
        reason += Consts::Context::KeyAdapterOptions;
        reason += ",";
        notValidatedReason = reason;
        return false;
    }
    // The reason is set on success too, where it holds just the opening text, so the outcome must
    // be read from the return value.
    notValidatedReason = reason;
    return optionsValid;
}

}  // namespace Corvane::Framework::Services::CrashReporter
