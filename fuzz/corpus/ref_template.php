<html>
<body>
<h1><?php echo $title; ?></h1>
<?php
// Prices of the day
$version = 1.2.3;
$rate = 1.5e3 . " per day";
$items = array('one' => 1, 'two' => 2);
foreach ($items as $key => $value) {
    echo "Item ${key} is {$value} and $key\n";
    echo "Object: {$obj->name} done";
}
$text = <<<EOT
Dear $name,
  your order ${id} is ready.
EOT;
$raw = <<<'RAW'
No $interpolation
RAW;
/* a block
   comment */
# a hash comment ?> <b>back in HTML</b>
<p>Total: <?= $total ?></p>
</body>
</html>
