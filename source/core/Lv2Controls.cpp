/*
 * Appends patch:Set messages to the event sequence the wrapper wrote, so that the host learns the
 * values it lacks. In each block `read` queues what the host asked for and what it set, the
 * wrapper then runs, and `write` settles both queues before it sweeps for differences. The flags
 * and the last told value of each parameter carry the state from block to block, and a cursor lets
 * a sweep that was cut short resume where it stopped. The constructor sizes the tables and queues,
 * so the later calls only fill them.
 */
#include "Lv2Controls.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <algorithm>

namespace kelvo
{
namespace
{
    bool turtleNameStart (juce::juce_wchar c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xc0 && c != 0xd7 && c != 0xf7);
    }

    bool turtleName (juce::juce_wchar c)
    {
        return turtleNameStart (c) || c == '-' || (c >= '0' && c <= '9') || c == 0xb7;
    }

    /** The property name JUCE's wrapper gives a parameter in the plug-in's description: its id
        with URL escapes, then any character Turtle does not allow in a name replaced by '_'. */
    juce::String propertyName (const juce::AudioProcessorParameter& parameter)
    {
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter);
        const auto id = withId != nullptr ? withId->paramID : juce::String (parameter.getParameterIndex());
        const auto escaped = juce::URL::addEscapeChars (id, true);

        juce::String name;
        for (auto p = escaped.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            // The first character must pass the stricter start rule: "1gain" becomes "_gain",
            // while a digit further on stays.
            name << juce::String::charToString ((name.isEmpty() ? turtleNameStart (c) : turtleName (c)) ? c : (juce::juce_wchar) '_');
        }
        return name;
    }
}

Lv2Controls::Lv2Controls (juce::AudioProcessor& processor, const LV2_URID_Map& map, const char* pluginUri)
{
    const auto mapUri = [&map] (const char* uri) { return map.map (map.handle, uri); };
    atomSequence = mapUri (LV2_ATOM__Sequence);
    atomObject = mapUri (LV2_ATOM__Object);
    atomBlank = mapUri (LV2_ATOM__Blank);
    atomFloat = mapUri (LV2_ATOM__Float);
    atomUrid = mapUri (LV2_ATOM__URID);
    patchGet = mapUri (LV2_PATCH__Get);
    patchSet = mapUri (LV2_PATCH__Set);
    patchProperty = mapUri (LV2_PATCH__property);
    patchValue = mapUri (LV2_PATCH__value);
    lv2_atom_forge_init (&forge, const_cast<LV2_URID_Map*> (&map));

    for (auto* parameter : processor.getParameters())
    {
        parameters.push_back (parameter);
        ranged.push_back (dynamic_cast<juce::RangedAudioParameter*> (parameter));
        const auto uri = juce::String (pluginUri) + ":" + propertyName (*parameter);
        urids.push_back (mapUri (uri.toRawUTF8()));
        byUrid.emplace_back (urids.back(), (int) urids.size() - 1);
    }
    // Ordered by URID for the binary search in indexOf; the second member leads back to the
    // processor's order.
    std::sort (byUrid.begin(), byUrid.end());

    const auto count = parameters.size();
    told.assign (count, 0.0f);
    flags.assign (count, 0);
    setByHost.assign (count, 0);
    asked.assign (count, 0);
}

void Lv2Controls::tellAll() noexcept
{
    // Only raises a flag, which the next `write` takes; several calls before that block lead to
    // one telling.
    allWanted = true;
}

int Lv2Controls::indexOf (LV2_URID property) const noexcept
{
    // No index is below 0, so the pair with 0 sorts at or before the entry for this URID.
    const auto found = std::lower_bound (byUrid.begin(), byUrid.end(), std::make_pair (property, 0));
    return found != byUrid.end() && found->first == property ? found->second : -1;
}

int Lv2Controls::indexOf (const LV2_Atom* property) const noexcept
{
    // The type check must come before the cast, as only a URID atom has the body read below.
    if (property == nullptr || property->type != atomUrid)
        return -1;
    return indexOf (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
}

void Lv2Controls::read (const LV2_Atom_Sequence* input) noexcept
{
    if (input == nullptr || input->atom.type != atomSequence)
        return;

    for (auto* event = lv2_atom_sequence_begin (&input->body);
         ! lv2_atom_sequence_is_end (&input->body, input->atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        if (event->body.type != atomObject && event->body.type != atomBlank)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        const LV2_Atom* property = nullptr;
        lv2_atom_object_get (object, patchProperty, &property, 0);
        const auto index = indexOf (property);

        if (object->body.otype == patchGet)
        {
            // Tests the atom, not the index: a Get naming an unknown property also has index -1
            // and must not ask for everything.
            if (property == nullptr)
                allWanted = true;
            else if (index >= 0 && (flags[(size_t) index] & askedBit) == 0)
            {
                // The bit lets an index into the queue once until it is answered, so repeated
                // requests cannot overrun `asked`.
                flags[(size_t) index] |= askedBit;
                asked[(size_t) askedCount++] = index;
            }
        }
        else if (object->body.otype == patchSet && index >= 0 && (flags[(size_t) index] & setBit) == 0)
        {
            // Only the index is noted here. The value is read in `write`, once the wrapper has
            // run.
            flags[(size_t) index] |= setBit;
            setByHost[(size_t) setCount++] = index;
        }
    }
}

void Lv2Controls::takeReported (const LV2_Atom_Sequence& output, std::int64_t& lastTime) noexcept
{
    for (auto* event = lv2_atom_sequence_begin (&output.body);
         ! lv2_atom_sequence_is_end (&output.body, output.atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        // Taken from every event, not just patch:Set, because the events added later must not be
        // earlier than the last one in the sequence.
        lastTime = std::max (lastTime, event->time.frames);
        if (event->body.type != atomObject && event->body.type != atomBlank)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);
        const auto index = indexOf (property);
        if (index < 0 || value == nullptr || value->type != atomFloat)
            continue;

        const auto plain = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        const auto* r = ranged[(size_t) index];
        // Stored normalised to compare directly with getValue. If the conversion rounds
        // differently, the sweep sends the value once more and send then stores the exact one.
        told[(size_t) index] = r != nullptr ? r->convertTo0to1 (plain) : plain;
        flags[(size_t) index] |= knownBit;
    }
}

bool Lv2Controls::send (int index, std::int64_t time) noexcept
{
    // Checked before anything is forged, so no message is left half written. With 4096 bytes and
    // 16 used by an empty sequence, 56 messages fit.
    if (sentThisBlock >= messagesPerBlock || forge.offset + messageBytes > forge.size)
        return false;
    ++sentThisBlock;

    // Read once, so that the value sent and the value remembered agree even if the parameter
    // changes meanwhile.
    const auto value = parameters[(size_t) index]->getValue();
    const auto* r = ranged[(size_t) index];

    lv2_atom_forge_frame_time (&forge, time);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object (&forge, &object, 0, patchSet);
    lv2_atom_forge_key (&forge, patchProperty);
    lv2_atom_forge_urid (&forge, urids[(size_t) index]);
    lv2_atom_forge_key (&forge, patchValue);
    lv2_atom_forge_float (&forge, r != nullptr ? r->convertFrom0to1 (value) : value);
    lv2_atom_forge_pop (&forge, &object);

    told[(size_t) index] = value;
    flags[(size_t) index] |= knownBit;
    return true;
}

void Lv2Controls::write (LV2_Atom_Sequence* output, std::uint32_t capacity) noexcept
{
    const auto count = (int) parameters.size();
    if (output == nullptr || output->atom.type != atomSequence || count == 0)
        return;

    // The exchange takes the request and clears it in one step; a tellAll arriving later stays for
    // the next block.
    if (allWanted.exchange (false))
    {
        for (auto& f : flags)
            f &= (std::uint8_t) ~knownBit;
        // The sweep goes once round from wherever the cursor stands. If all 3,099 values need
        // sending, that takes at least seven blocks of 512.
        owed = count;
    }

    // What the block already told the host: the wrapper's reports, the host's own settings.
    std::int64_t lastTime = 0;
    // Must follow the clearing above and precede the sweep: what was reported in this block is
    // known again and is not sent twice.
    takeReported (*output, lastTime);
    for (int k = 0; k < setCount; ++k)
    {
        const auto i = (size_t) setByHost[(size_t) k];
        told[i] = parameters[i]->getValue();
        // Dropping setBit lets the next block queue this parameter again.
        flags[i] = (std::uint8_t) ((flags[i] & ~setBit) | knownBit);
    }
    setCount = 0;

    // Carry on the wrapper's sequence, after its last event.
    const auto used = lv2_atom_pad_size ((std::uint32_t) sizeof (LV2_Atom) + output->atom.size);
    if (used > capacity)
        return;
    // The size excludes the atom's own header and must include the padding: a size of 60 gives 72
    // bytes used and becomes 64.
    output->atom.size = used - (std::uint32_t) sizeof (LV2_Atom);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (output), capacity);
    // Setting the buffer resets the offset to 0, so this has to come after it or the wrapper's
    // events would be overwritten.
    forge.offset = used;
    LV2_Atom_Forge_Frame sequence;
    // With the existing header as the open frame, each forged write also adds to the sequence's
    // size.
    lv2_atom_forge_push (&forge, &sequence, (LV2_Atom_Forge_Ref) output);
    sentThisBlock = 0;

    // The values the host asked for by name, then the sweep.
    int answered = 0;
    while (answered < askedCount && send (asked[(size_t) answered], lastTime))
        flags[(size_t) asked[(size_t) answered++]] &= (std::uint8_t) ~askedBit;
    // Unanswered requests move to the front in their order and keep their bit. With five asked and
    // two answered, three remain.
    std::copy (asked.begin() + answered, asked.begin() + askedCount, asked.begin());
    askedCount -= answered;

    // Without a telling under way, 3,099 parameters take 13 blocks to go round at 256 each.
    const auto toCheck = std::min (count, std::max (owed, sweepSlice));
    for (int k = 0; k < toCheck; ++k)
    {
        const auto i = (size_t) cursor;
        const auto known = (flags[i] & knownBit) != 0 && parameters[i]->getValue() == told[i];
        // Stopping before the cursor moves makes the unsent parameter the first one checked in the
        // next block, with `owed` still counting it.
        if (! known && ! send (cursor, lastTime))
            break;
        cursor = (cursor + 1) % count;
        owed = std::max (0, owed - 1);
    }

    lv2_atom_forge_pop (&forge, &sequence);
}

} // namespace kelvo
