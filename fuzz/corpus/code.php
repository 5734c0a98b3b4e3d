<?php
$a = <<<EOT
text $v
EOT;
/* c */ echo "s $x"; ?>
<b>x</b>
