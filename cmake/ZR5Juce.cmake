# How the project uses JUCE.
#
# JUCE's modules are INTERFACE targets that add their sources to whatever links them. To compile
# them as few times as possible:
#   - each plug-in's shared-code target (one per product) compiles them once for all its formats;
#   - zr5_juce, a static library, compiles them once more for every test, tool and benchmark.
# Our own libraries only see JUCE's headers through zr5_juce_headers, so they never pull in a
# module source; they link into both the plug-ins and the test executables.

find_package (PkgConfig REQUIRED)

# Debian's JUCE is built against the system codecs instead of its bundled copies.
pkg_check_modules (ZR5_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)

set (ZR5_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_opengl juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors
    juce_audio_utils juce_dsp)

# Every JUCE_* setting, the same for every target that sees a JUCE header.
add_library (zr5_juce_config INTERFACE)
target_compile_definitions (zr5_juce_config INTERFACE
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=0)

# JUCE's headers and module flags, without any module source.
add_library (zr5_juce_headers INTERFACE)
target_include_directories (zr5_juce_headers SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
target_compile_definitions (zr5_juce_headers INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
foreach (module IN LISTS ZR5_JUCE_MODULES)
    target_compile_definitions (zr5_juce_headers INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_link_libraries (zr5_juce_headers INTERFACE zr5_juce_config)

# Warning and configuration flags for our own code.
add_library (zr5_flags INTERFACE)
target_link_libraries (zr5_flags INTERFACE juce::juce_recommended_config_flags)
target_compile_options (zr5_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)

# zr5_add_library (name SOURCES...): one of our static libraries, seeing JUCE's headers only.
function (zr5_add_library name)
    add_library (${name} STATIC ${ARGN})
    target_include_directories (${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries (${name} PUBLIC zr5_juce_headers PRIVATE zr5_flags)
    # In a product's format targets, the product's shared code (which holds JUCE) follows every one
    # of our libraries on the link line, so a library met late still finds the framework's classes.
    target_link_libraries (${name} INTERFACE $<TARGET_PROPERTY:ZR5_JUCE_PROVIDER>)
endfunction()

# The modules every product links, added to a target that compiles them.
function (zr5_link_juce_modules target)
    set (modules)
    foreach (module IN LISTS ZR5_JUCE_MODULES)
        list (APPEND modules juce::${module})
    endforeach()
    target_link_libraries (${target} PRIVATE ${modules} PkgConfig::ZR5_CODECS
        PUBLIC zr5_juce_config)
endfunction()

# zr5_link_plugin_libraries (plugin LIBS...): links our libraries into a product's shared code.
# Our libraries use JUCE classes the shared code itself may never reference; the linker meets the
# shared code before them and would drop those classes, so the format targets take the shared
# code once more after our libraries.
function (zr5_link_plugin_libraries target)
    target_link_libraries (${target} PRIVATE ${ARGN} zr5_flags)
    zr5_link_juce_modules (${target})
    target_link_libraries (${target}_VST3 PRIVATE ${ARGN} ${target})
    set_target_properties (${target}_VST3 ${target}_Standalone PROPERTIES ZR5_JUCE_PROVIDER ${target})

    # Both products' standalone apps are our own application, window and plug-in holder
    # (standalone/); the entry names the product and calls its plug-in factory.
    target_sources (${target}_Standalone PRIVATE "${PROJECT_SOURCE_DIR}/standalone/StandaloneEntry.cpp")
    target_link_libraries (${target}_Standalone PRIVATE zr5_standalone ${ARGN} ${target} zr5_flags)
    target_compile_definitions (${target}_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
endfunction()

# zr5_set_standalone_product (plugin VERSION text [CHANNELS "{ins,outs},..."]): the version the
# standalone app reports and its preferred channel configurations (none: the processor's buses).
function (zr5_set_standalone_product target)
    cmake_parse_arguments (ARG "" "VERSION;CHANNELS" "" ${ARGN})
    target_compile_definitions (${target}_Standalone PRIVATE ZR5_APP_VERSION="${ARG_VERSION}")
    if (ARG_CHANNELS)
        target_compile_definitions (${target}_Standalone PRIVATE
            "ZR5_CHANNEL_CONFIGURATIONS=${ARG_CHANNELS}")
    endif()
endfunction()

# zr5_use_juce_library_for_executables (FOLDERS...): every executable defined in these folders (and
# below) takes JUCE from zr5_juce, placed after each of our libraries on its link line.
function (zr5_use_juce_library_for_executables)
    foreach (folder IN LISTS ARGN)
        get_property (targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach (target IN LISTS targets)
            get_target_property (type ${target} TYPE)
            if (type STREQUAL "EXECUTABLE")
                set_target_properties (${target} PROPERTIES ZR5_JUCE_PROVIDER zr5_juce)
            endif()
        endforeach()
        get_property (subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
        if (subfolders)
            zr5_use_juce_library_for_executables (${subfolders})
        endif()
    endforeach()
endfunction()
