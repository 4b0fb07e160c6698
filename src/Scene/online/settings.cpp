/*
 * Builds the settings list in a scroll view and stores each choice as it is made. The build
 * functions create labels and controls without a final height and record them in m_placed under a
 * row number; relayout() then gives each row its y from settingsrules::settingsLayout(). A press
 * goes through changeSetting() to the stored value, and only a change of the human game's mode
 * moves the rows again. The row numbers tie this code to the layout's rowY and have to agree with
 * it.
 */
#include "settings.h"

#include "L10n.h"
#include "audio.h"
#include "config.h"
#include "functions.h"
#include "globals.h"
#include "native.h"
#include "sheets.h"
#include "titleBar.h"

#include <cmath>

namespace {

// A safe height of 560 gives steps of 40.
constexpr double RowsPerScreen = 14;  // the row step s is a fourteenth of the safe height
constexpr double LabelAlpha = 0.8;
constexpr double SegmentHeight = 40;
constexpr double LanguageButtonWidth = 132, LanguageButtonHeight = 40;
constexpr double PressedGrey = 0.5;

// Gives addSegmentRow() the value its control starts from. Each slot used by a segment row needs a
// case here; any other, such as SoundOn, gives a null value.
QJsonValue storedValue(Slot slot)
{
    switch (slot) {
    case Slot::AiLevelSet: return AiLevelSet;
    case Slot::AiTimeSet: return AiTimeSet;
    case Slot::AiIncSet: return AiIncSet;
    case Slot::AiSideSet: return AiSideSet;
    case Slot::HumanMode: return HumanMode;
    case Slot::HumanRatingRange: return HumanRatingRange;
    case Slot::HumanTimeSet: return HumanTimeSet;
    case Slot::HumanIncSet: return HumanIncSet;
    default: return {};
    }
}

QString iconPath(const QString& name) { return QStringLiteral("Art/icons/") + name + QStringLiteral(".png"); }

// "Share This App": neither the system share sheet nor a social-share dialog
// exists on this platform, so the maker's page stands in for both.
void shareApp()
{
    openLink(MakerPageUrl);
}

} // namespace

void SettingsScreen::create(display::Group* view, const QJsonObject&)
{
    // m_c and m_step come first, as the build functions and relayout() compute with them.
    m_c = config::squareUnit();
    m_step = config::safeHeight() / RowsPerScreen;
    titlebar::newBackButton(view, [] { scenes::gotoScreen(QStringLiteral("seek"), scenes::slideRight()); });
    titlebar::newTitle(view, runText(QStringLiteral("Settings")));

    const QRectF body = titlebar::body();
    widgets::ScrollOptions scroll;
    scroll.x = body.center().x();
    scroll.y = body.center().y();
    scroll.width = body.width();
    scroll.height = body.height();
    m_scroll = widgets::newScrollView(view, scroll);

    buildTopRows();
    buildSegmentRows();
    buildAboutRows();
    // Last, because it places only what is in m_placed by now; anything added later would stay at
    // the top of the content.
    relayout();
}

void SettingsScreen::buildTopRows()
{
    display::Group* content = m_scroll->content();
    const double labelSize = std::ceil(m_c / 3), labelX = m_c / 5;
    const double right = config::safeWidth() - m_c / 5;
    // Records the text for relayout(), with no control beside it, and returns it so that the sound
    // row can change its text later.
    auto label = [&](const QString& key, int row) {
        display::Text* t = titlebar::newLeftText(content, runText(key), labelX, 0, labelSize);
        m_placed.push_back({row, t, nullptr});
        return t;
    };
    auto heading = [&](const QString& key, int row) {
        display::Text* t = display::newText(content, runText(key), config::safeWidth() / 2, 0,
                                            display::SystemFont, labelSize);
        t->setColor(colorOf(whiteColor()));
        m_placed.push_back({row, t, nullptr});
    };

    // No y is given, since relayout() sets it. The x is the button's centre: half its width, 66,
    // left of the right margin.
    const widgets::ButtonOptions lang{
        .label = settingsrules::languageName(Lang),
        .x = right - LanguageButtonWidth / 2,
        .width = LanguageButtonWidth,
        .height = LanguageButtonHeight,
        .shape = widgets::ButtonOptions::Shape::Rect,
        .fillDefault = colorOf(roseColor()),
        .fillOver = display::grey(PressedGrey),
        .fontSize = std::ceil(m_c / 4),
        .labelDefault = {0, 0, 0, 1},
        .labelOver = {1, 1, 1, 1},
        .onRelease = [] { scenes::gotoScreen(QStringLiteral("languages"), scenes::slideLeft()); }};
    label(QStringLiteral("Interface language"), 1);
    // The label and the button of this row are two entries with the same row number, which
    // relayout() puts at the same height.
    m_placed.push_back({1, nullptr, widgets::newButton(content, lang)});

    label(QStringLiteral("Change player"), 2);
    addIcon(QStringLiteral("person"), QStringLiteral("person"), m_c / 2, m_c / 2, 2, [] { scenes::gotoScreen(QStringLiteral("oauth")); });

    // Both parts of this row are kept in members, because toggleSound() changes the text and the
    // image in place.
    m_soundLabel = label(SoundOn == 1 ? QStringLiteral("Sound On") : QStringLiteral("Sound Off"), 3);
    m_soundIcon = addIcon(QStringLiteral("speaker"), SoundOn == 1 ? QStringLiteral("speakeron") : QStringLiteral("speakeroff"),
                          m_c / 2, m_c / 2, 3, [this] { toggleSound(); });

    // These headings take the rows that buildSegmentRows() and buildAboutRows() leave free: 4
    // above the computer settings in 5 to 8, 9 above the human ones in 10 to 13, and 15 above the
    // links from 16 on.
    heading(QStringLiteral("Computer Game"), 4);
    heading(QStringLiteral("Human Game"), 9);
    heading(QStringLiteral("About"), 15);
}

void SettingsScreen::buildSegmentRows()
{
    addSegmentRow(settingsrules::SegmentId::Level, 5);
    addSegmentRow(settingsrules::SegmentId::AiTime, 6);
    addSegmentRow(settingsrules::SegmentId::AiInc, 7);
    addSegmentRow(settingsrules::SegmentId::AiSide, 8);
    addSegmentRow(settingsrules::SegmentId::Mode, 10);
    // relayout() hides and shows this row by its number, 11, so the two have to change together.
    addSegmentRow(settingsrules::SegmentId::RatingRange, 11);
    addSegmentRow(settingsrules::SegmentId::HumanTime, 12);
    addSegmentRow(settingsrules::SegmentId::HumanInc, 13);
}

void SettingsScreen::addSegmentRow(settingsrules::SegmentId id, int rowNumber)
{
    const settingsrules::SegmentRow& row = settingsrules::segmentRow(id);
    display::Group* content = m_scroll->content();
    display::Text* label = titlebar::newLeftText(content, runText(row.label), m_c / 5, 0, std::ceil(m_c / 3));

    widgets::SegmentedOptions o;
    // Segments are translated only where the row asks for it; otherwise their text is shown as it
    // stands.
    for (const QString& s : row.segments)
        o.segments << (row.translated ? runText(s) : s);
    o.segmentWidth = row.segmentWidth;
    o.height = SegmentHeight;
    // Centres the control so that its right edge keeps the margin of c/5. With a safe width of
    // 320, c 40 and three segments of 50, x is 320 - 8 - 75 = 237 and the edge lies at 312.
    o.x = config::safeWidth() - m_c / 5 - row.segments.size() * row.segmentWidth / 2;
    o.selected = settingsrules::initialSegment(row, storedValue(row.slot));
    o.sheet = sheets::segmentedControl();
    o.fontSize = std::ceil(m_c / 4);
    // The callback keeps the id and looks the row up again on each press. Segments count from 1
    // and values from 0, so a press on segment 2 stores values[1].
    o.onPress = [this, id](int segment, const QString&) {
        const settingsrules::SegmentRow& r = settingsrules::segmentRow(id);
        changeSetting(r.slot, r.values.value(segment - 1));
        // The mode decides whether the rating range is shown. relayout() reads HumanMode, so it
        // has to run after changeSetting().
        if (id == settingsrules::SegmentId::Mode)
            relayout();
    };
    m_placed.push_back({rowNumber, label, widgets::newSegmentedControl(content, o)});
}

// Adds an icon button to a row. control names the button and stays the same while the image may
// change: the sound button is "speaker" with either speaker image.
widgets::Button* SettingsScreen::addIcon(const QString& control, const QString& icon, double width, double height,
                                         int rowNumber, std::function<void()> action)
{
    // Icons of any width share one centre, which puts the right edge of an icon c/2 wide at the
    // margin of c/5. With a safe width of 320 and c 40 the centre is 320 - 8 - 10 = 302.
    widgets::Button* button = widgets::newButton(m_scroll->content(), {.controlLabel = control,
                                                                       .x = config::safeWidth() - m_c / 5 - m_c / 4,
                                                                       .width = width,
                                                                       .height = height,
                                                                       .imageDefault = iconPath(icon),
                                                                       .onRelease = std::move(action)});
    m_placed.push_back({rowNumber, nullptr, button});
    return button;
}

void SettingsScreen::buildAboutRows()
{
    display::Group* content = m_scroll->content();
    const double labelSize = std::ceil(m_c / 3);
    auto label = [&](const QString& key, int row) {
        m_placed.push_back({row, titlebar::newLeftText(content, runText(key), m_c / 5, 0, labelSize), nullptr});
    };
    // The last argument limits the width to the safe width less one square, so that this long text
    // can wrap.
    display::Text* note = display::newText(
        content, runText(QStringLiteral("* This is not an official app, so lichess only allows rapid and classic")),
        config::safeWidth() / 2, 0, display::SystemFont, labelSize, config::safeWidth() - m_c);
    note->setColor({1, 1, 1, LabelAlpha});
    m_placed.push_back({14, note, nullptr});

    label(QStringLiteral("Write a Review"), 16);
    addIcon(QStringLiteral("star"), QStringLiteral("star"), m_c / 2, m_c / 2, 16, [] { openReviewPage(); });
    label(QStringLiteral("Share This App"), 17);
    addIcon(QStringLiteral("share"), QStringLiteral("share"), m_c / 2.4, m_c / 1.8, 17, [] { shareApp(); });
    label(QStringLiteral("Send Email to Support"), 18);
    addIcon(QStringLiteral("envelope"), QStringLiteral("envelope"), m_c / 2, m_c / 2.5, 18,
            [] { handleEmailButtonEvent(QStringLiteral("ended")); });
    label(QStringLiteral("More Apps"), 19);
    addIcon(QStringLiteral("heart"), QStringLiteral("heart"), m_c / 2, m_c / 2, 19, [] { openLink(MakerPageUrl); });
    // Decided once, while the screen is built. Row 20 is the last one, so leaving it out moves no
    // other row.
    if (settingsrules::donationShown(AppRunCounter)) {
        label(QStringLiteral("Buy Me a Coffee"), 20);
        addIcon(QStringLiteral("cup"), QStringLiteral("cup"), m_c / 2, m_c / 2.2, 20, [] { openLink(DonationPageUrl); });
    }
}

// Computes all rows afresh from the current mode and can be called again at any time after the
// build. rowY is read at each recorded row number, so it needs an entry for every one, up to 20
// with the donation row.
void SettingsScreen::relayout()
{
    const settingsrules::SettingsLayout layout = settingsrules::settingsLayout(HumanMode, m_c, m_step);
    for (const Placed& p : m_placed) {
        // An entry may hold a label, a control or both; the missing one is null.
        for (display::DisplayObject* obj : {p.label, p.control}) {
            if (!obj)
                continue;
            obj->setY(layout.rowY[p.row]);
            // Set in both directions, so that the range comes back when the mode allows it again.
            // The range has no effect on an unrated seek, as rangeCentre() then gives none.
            if (p.row == 11)
                obj->setVisible(layout.ratingRangeShown);
        }
    }
    // The height depends on the mode too, so it is set together with the rows.
    m_scroll->setScrollHeight(layout.scrollHeight);
}

void SettingsScreen::toggleSound()
{
    changeSetting(Slot::SoundOn, SoundOn == 1 ? 0 : 1);
    // Read again after changeSetting(), so that the label and the icon show the stored state and
    // not the intended one.
    const bool on = SoundOn == 1;
    m_soundLabel->setText(runText(on ? QStringLiteral("Sound On") : QStringLiteral("Sound Off")));
    m_soundIcon->setImage(iconPath(on ? QStringLiteral("speakeron") : QStringLiteral("speakeroff")));
    m_scroll->setScrollHeight(settingsrules::settingsLayout(HumanMode, m_c, m_step).scrollHeight);
    // Plays a sample only when the sound has just been turned on, and only if the effect is
    // loaded.
    if (on && MoveSoundEffect)
        MoveSoundEffect->play();
}
