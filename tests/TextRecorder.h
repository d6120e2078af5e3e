#pragma once

#include "editor/ui/Look.h"

#include <JuceHeaders.h>

#include <map>
#include <vector>

namespace kelvo::testing
{
/** A software renderer that also writes down every glyph it is asked to draw, with its colour
    and where it lands, so a test can read the texts a component paints. Glyphs of one line drawn
    one after another with no change of colour or font between them form one run; spaces are not
    drawn, so a run's text has none. */
class TextRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Run
    {
        juce::String text;            // without spaces
        juce::Colour colour;
        juce::Point<float> origin;    // the first glyph's baseline start, in the painted component
        bool bold = false;
    };

    explicit TextRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    /** Paints the component (and its children) and returns what it wrote. */
    static std::vector<Run> record (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        TextRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            component.paintEntireComponent (g, true);
        }
        return recorder.runs;
    }

    /** The runs whose first glyph starts inside the area, joined in drawing order. */
    static juce::String textIn (const std::vector<Run>& runs, juce::Rectangle<float> area)
    {
        juce::String text;
        for (const auto& run : runs)
            if (area.contains (run.origin))
                text << run.text;
        return text;
    }

    /** The first run reading the text (spaces ignored), or nullptr. */
    static const Run* find (const std::vector<Run>& runs, const juce::String& text)
    {
        const auto wanted = text.removeCharacters (" ");
        for (const auto& run : runs)
            if (run.text == wanted)
                return &run;
        return nullptr;
    }

    void setOrigin (juce::Point<int> o) override
    {
        state.transform = juce::AffineTransform::translation ((float) o.x, (float) o.y).followedBy (state.transform);
        LowLevelGraphicsSoftwareRenderer::setOrigin (o);
    }
    void addTransform (const juce::AffineTransform& t) override
    {
        state.transform = t.followedBy (state.transform);
        LowLevelGraphicsSoftwareRenderer::addTransform (t);
    }
    void saveState() override { saved.push_back (state); LowLevelGraphicsSoftwareRenderer::saveState(); }
    void restoreState() override { pop(); LowLevelGraphicsSoftwareRenderer::restoreState(); }
    void beginTransparencyLayer (float opacity) override
    {
        saved.push_back (state);
        LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer (opacity);
    }
    void endTransparencyLayer() override { pop(); LowLevelGraphicsSoftwareRenderer::endTransparencyLayer(); }
    void setFill (const juce::FillType& fill) override
    {
        state.colour = fill.colour;
        newRun = true;
        LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }
    void setFont (const juce::Font& font) override
    {
        state.bold = font.isBold();
        newRun = true;
        LowLevelGraphicsSoftwareRenderer::setFont (font);
    }

    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        const auto at = t.followedBy (state.transform);
        const auto point = juce::Point<float> (at.getTranslationX(), at.getTranslationY());
        const auto character = characterOf (glyph, state.bold);
        if (! newRun && ! runs.empty() && std::abs (lastPoint.y - point.y) < 0.5f && point.x >= lastPoint.x)
            runs.back().text << character;
        else
            runs.push_back ({ juce::String::charToString (character), state.colour, point, state.bold });
        lastPoint = point;
        newRun = false;
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
    }

    std::vector<Run> runs;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Colour colour;
        bool bold = false;
    };

    void pop()
    {
        if (! saved.empty())
        {
            state = saved.back();
            saved.pop_back();
        }
    }

    /** The character of a glyph of the embedded face. */
    static juce::juce_wchar characterOf (int glyph, bool bold)
    {
        static const auto maps = []
        {
            std::array<std::map<int, juce::juce_wchar>, 2> result;
            juce::String characters;
            for (juce::juce_wchar c = 33; c < 127; ++c)
                characters << juce::String::charToString (c);
            characters << juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92\xe2\x88\x9e\xe2\x80\xa6\xc2\xb7\xe2\x96\xb6\xe2\x98\x85\xe2\x98\x86"));
            for (int b = 0; b < 2; ++b)
            {
                juce::Array<int> glyphs;
                juce::Array<float> xs;
                ui::sansFont (20.0f, b == 1).getTypefacePtr()->getGlyphPositions (characters, glyphs, xs);
                auto p = characters.getCharPointer();
                for (int i = 0; i < glyphs.size() && ! p.isEmpty(); ++i)
                    result[(size_t) b].emplace (glyphs[i], p.getAndAdvance());
            }
            return result;
        }();
        const auto& map = maps[bold ? 1 : 0];
        const auto found = map.find (glyph);
        return found != map.end() ? found->second : (juce::juce_wchar) '?';
    }

    State state;
    std::vector<State> saved;
    juce::Point<float> lastPoint;
    bool newRun = true; // a new colour or font starts a new text
};
} // namespace kelvo::testing
