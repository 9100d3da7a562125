/*
 * Turns game events into named records with text payloads and hands them to the analytics service,
 * which is looked up again for each event. The Send methods report to the optional recorder first,
 * so a call is seen there even when the event is then dropped for want of a session or a service.
 * The start and endgame events read the running session from the shared contexts at the moment of
 * the call. The retention part works apart from this: it derives the save's age and keeps
 * persisted flags, so that an event already sent is not sent again.
 */
#include "game/rules/Analytics/AnalyticsGameUtils.h"

#include <charconv>
#include <memory>
#include <string_view>
#include <utility>

#include "base/DateTime.h"
#include "base/Reset.h"
#include "base/Text.h"
#include "framework/analytics/ZVA.h"
#include "framework/core/Logging/Logger.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"

namespace {

using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Services::Analytics::IAnalyticsService;
using Corvane::Framework::Services::Persistence::IPersistencyService;
namespace SDK = Corvane::Framework::Services::Analytics::SDK;

Logger& Log() {
    static Logger& logger = Logger::Factory::Create<AnalyticsGameUtils>();
    return logger;
}

AnalyticsGameUtils::Recorder& TheRecorder() {
    static AnalyticsGameUtils::Recorder recorder;
    // Both statics are initialised on the first call, so the reset hook is in place before a
    // recorder can be set. The lambda needs no capture because the recorder has static storage.
    static const bool reset = Base::RegisterReset("AnalyticsGameUtils", [] { recorder = nullptr; });
    (void)reset;
    return recorder;
}

void Record(const char* name, std::vector<std::string> args = {}) {
    // An empty std::function tests false, so without a recorder no Call is built.
    if (const AnalyticsGameUtils::Recorder& recorder = TheRecorder()) {
        recorder(AnalyticsGameUtils::Call{name, std::move(args)});
    }
}

void Track(const std::string& eventName, const AnalyticsGameUtils::TextMap* payload) {
    // The lookup is made per event, so a service registered later is found by the next call. The
    // payload may be null; otherwise it points to a map on the caller's stack, which lives only
    // until the caller returns.
    if (std::shared_ptr<IAnalyticsService> analytics = GameServices::Find<IAnalyticsService>()) {
        analytics->TrackEvent(eventName, payload);
    }
}

void TrackTypeAndStep(const char* eventName, const std::string& type, const std::string& step) {
    AnalyticsGameUtils::TextMap payload;
    payload.insert("type", type);
    payload.insert("step", step);
    Track(eventName, &payload);
}

// The running session's record, or null between games.
const GameSessionData* CurrentSession() {
    GameContext& game = Contexts::sharedInstance().game();
    // Null covers two cases: no session component, or a session whose data pointer is empty. The
    // pointer is borrowed from the session, so callers read it at once and do not keep it.
    return game.hasGameSession() ? game.gameSession().data.get() : nullptr;
}

std::string Decimal(long long value) {
    std::string text;
    Base::AppendInt(text, value);
    return text;
}

// The two payload providers, read when the client builds each record.
std::optional<std::string> GameIndex() {
    std::shared_ptr<IPersistencyService> db = GameServices::Find<IPersistencyService>();
    // The service is looked up here and not at registration, so the provider holds no reference to
    // it and reads the current count. Without the service, or without a stored value, the text is
    // "0" and not nullopt.
    return Decimal(db ? db->GetInt(Constants::DBKeys::GAME_INDEX, 0) : 0);
}

std::optional<std::string> SkinId() {
    PlayerContext& player = Contexts::sharedInstance().player();
    return player.hasTheme() ? player.theme().current : std::string();
}

}  // namespace

void AnalyticsGameUtils::InitializeConstantEvents() {
    Record("InitializeConstantEvents");
    const std::shared_ptr<SDK::ZVAConfig> config = SDK::ZVA::Config();
    if (!config) {
        Log().Warn(
            "The analytics client is not initialised: \"{0}\" and \"{1}\" are not added to its payload",
            std::string(GameIndexKey), std::string(SkinIdKey));
        return;
    }
    // The client's add refuses a key it holds: a second call leaves the first providers.
    if (!config->PayloadAdditions.contains(GameIndexKey)) {
        config->AddToPayload(GameIndexKey, GameIndex);
    }
    // Each key is tested on its own, so a configuration that already holds one of them still gets
    // the other.
    if (!config->PayloadAdditions.contains(SkinIdKey)) {
        config->AddToPayload(SkinIdKey, SkinId);
    }
}

void AnalyticsGameUtils::SendStartEvent() {
    Record("SendStartEvent");
    const GameSessionData* session = CurrentSession();
    if (session == nullptr) {
        Log().Warn("No game session: \"start\" is not sent");
        return;
    }
    TextMap payload;
    payload.insert("type", session->startType);
    Track("start", &payload);
}

void AnalyticsGameUtils::SendUIEvent(const std::string& type, const std::string& screen) {
    Record("SendUIEvent", {type, screen});
    TextMap payload;
    payload.insert("type", type);
    payload.insert("screen", screen);
    Track("ui", &payload);
}

void AnalyticsGameUtils::SendEndGameEvent() {
    Record("SendEndGameEvent");
    const GameSessionData* session = CurrentSession();
    if (session == nullptr) {
        Log().Warn("No game session: \"endgame\" is not sent");
        return;
    }
    // Reads the session as it stands now, so the end type and the figures must be written to it
    // before this event is sent.
    const TextMap payload = EndGamePayload(*session);
    Track("endgame", &payload);
}

void AnalyticsGameUtils::SendTutorialEvent(const std::string& type, const std::string& step) {
    Record("SendTutorialEvent", {type, step});
    TrackTypeAndStep("tutorial_funnel", type, step);
}

void AnalyticsGameUtils::SendRewardedEvent(const std::string& type, const std::string& step) {
    Record("SendRewardedEvent", {type, step});
    TrackTypeAndStep("rewarded_funnel", type, step);
}

AnalyticsGameUtils::TextMap AnalyticsGameUtils::EndGamePayload(const GameSessionData& session) {
    TextMap payload;
    payload.insert("type", session.endType);
    payload.insert("duration", FloatText(session.duration));
    payload.insert("moves_count", Decimal(session.movesCount));
    payload.insert("block_destroyed", Decimal(session.blocksDestroyed));
    payload.insert("score", Decimal(session.score));
    payload.insert("is_highscore", std::string(Base::BoolText(session.isHighscore)));
    payload.insert("groups_destroyed", Decimal(session.groupsDestroyed));
    payload.insert("block_destroyed_with_rv", Decimal(session.blocksDestroyedWithRV));
    return payload;
}

std::string AnalyticsGameUtils::FloatText(float value) {
    std::string text;
    // Widening to double exposes digits the float never held: 0.1f becomes 0.100000001490116. The
    // limit of seven significant digits removes them again and gives "0.1".
    Base::AppendFormattedDouble(text, static_cast<double>(value), "G7", true);
    return text;
}

void AnalyticsGameUtils::SetRecorder(Recorder recorder) {
    TheRecorder() = std::move(recorder);
}

// The ranges are half-open and do not overlap, so one launch matches at most one of them. An age
// of 1.5 days matches the first; exactly 2.0 days matches none. A player who does not launch
// within a range does not get its event later.
const AttributionSdkEventUtils::Window AttributionSdkEventUtils::Windows[3] = {
    {"event_day_1", 1.0, 2.0},
    {"event_day_7", 7.0, 8.0},
    {"event_day_30", 30.0, 31.0},
};

// Works in three stages: separators at fixed positions, then fields made of digits alone, then
// calendar ranges. "02/29/2024 08:05:00" passes all of them; "2/29/2024 08:05:00" has 18
// characters and fails at once, so the fixed offsets below stay inside the text.
std::optional<std::int64_t> AttributionSdkEventUtils::ParseSaveDate(const std::string& text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    auto field = [&text](std::size_t pos, std::size_t len, int& out) {
        const char* begin = text.data() + pos;
        const char* end = begin + len;
        const auto [ptr, ec] = std::from_chars(begin, end, out);
        // The whole field must be consumed, so "1 " or "1a" fails. from_chars accepts a leading
        // minus sign, which is why the first character is checked too; that is also why the hour,
        // minute and second need no lower bound below.
        return ec == std::errc() && ptr == end && *begin != '-' && *begin != '+';
    };
    Base::DateTime date;
    if (!field(0, 2, date.month) || !field(3, 2, date.day) || !field(6, 4, date.year) ||
        !field(11, 2, date.hour) || !field(14, 2, date.minute) || !field(17, 2, date.second)) {
        return std::nullopt;
    }
    static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February is given 29 days here, and the leap-year test that follows narrows it: 02/30 fails
    // on the table, 02/29/2023 on the leap test. The month is checked before it indexes the table,
    // and the order of the conditions must keep it so.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > kDaysInMonth[date.month - 1] ||
        date.hour > 23 || date.minute > 59 || date.second > 59) {
        return std::nullopt;
    }
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    if (date.month == 2 && date.day == 29 && !leap) {
        return std::nullopt;
    }
    date.kind = Base::DateTimeKind::Local;
    return date.ToUnixMilliseconds();
}

void AttributionSdkEventUtils::OnLaunch() {
    std::shared_ptr<IPersistencyService> db = GameServices::Find<IPersistencyService>();
    std::shared_ptr<IAnalyticsService> analytics = GameServices::Find<IAnalyticsService>();
    if (!db || !analytics) {
        return;
    }
    // The save's date is local time, as the clock's local reading is.
    const std::int64_t now = Base::Clock::LocalNow().ToUnixMilliseconds();
    // Starting from now makes the age 0 when no usable date is found. No range holds 0, so such a
    // launch sends nothing.
    std::int64_t created = now;
    std::shared_ptr<::DataProvider> data = GameServices::Find<::DataProvider>();
    const std::optional<std::string> text = data ? data->GetSaveCreateDate() : std::nullopt;
    if (text && !text->empty()) {
        if (const std::optional<std::int64_t> parsed = ParseSaveDate(*text)) {
            created = *parsed;
        } else {
            Log().Warn("The save's creation date \"{0}\" is not a date: the retention days count from now",
                       *text);
        }
    }
    // A day is 86,400,000 ms, and the fraction is kept: 129,600,000 ms gives 1.5. A creation date
    // later than now gives a negative age, which also falls in no range.
    const double days = static_cast<double>(now - created) / 86'400'000.0;
    for (const Window& window : Windows) {
        if (!db->GetBool(window.eventName, false) && days >= window.from && days < window.until) {
            analytics->TrackEvent(window.eventName, nullptr);
            // The flag is stored under the event's own name, so renaming an event in the table
            // also makes it count as not yet sent.
            db->SetBool(window.eventName, true, true);
        }
    }
}
