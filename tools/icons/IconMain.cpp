// Renders the app's SVG icon into PNG files of the sizes a desktop's icon theme asks for, at
// build time, so the package carries them without an SVG converter of its own.
//   usage: kelvo-icons ICON.svg OUTPUT_FOLDER SIZE...
//   writes OUTPUT_FOLDER/SIZExSIZE/NAME.png for each size (NAME: the SVG file's name)

#include <JuceHeaders.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: kelvo-icons ICON.svg OUTPUT_FOLDER SIZE...\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File svg (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto drawable = juce::Drawable::createFromSVGFile (svg);
    if (drawable == nullptr)
    {
        std::cerr << "kelvo-icons: " << svg.getFullPathName() << " is not an SVG picture that can be read.\n";
        return 1;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    for (int i = 3; i < argc; ++i)
    {
        const int size = juce::String (argv[i]).getIntValue();
        if (size < 8 || size > 1024)
        {
            std::cerr << "kelvo-icons: " << argv[i] << " is not a size from 8 to 1024.\n";
            return 1;
        }
        juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            drawable->drawWithin (g, { 0.0f, 0.0f, (float) size, (float) size }, juce::RectanglePlacement::centred, 1.0f);
        }
        const auto file = folder.getChildFile (juce::String (size) + "x" + juce::String (size))
                              .getChildFile (svg.getFileNameWithoutExtension() + ".png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        {
            std::cerr << "kelvo-icons: " << file.getFullPathName() << " could not be written.\n";
            return 1;
        }
    }
    return 0;
}
